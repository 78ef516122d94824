#include "platform/FileFolder.h"

#include <algorithm>
#include <system_error>

#include "platform/DurableFile.h"
#include "platform/Log.h"

namespace platform {

namespace fs = std::filesystem;

FileFolder::FileFolder(const fs::path& directory) : directory_(directory), files_(directory) {}

std::vector<std::string> FileFolder::names() const {
  std::vector<std::string> out;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory_, error)) {
    const std::string name = entry.path().filename().string();
    // The store's unfinished writes carry a '~', which no name of the folder has.
    if (entry.is_regular_file(error) && FileKeyValueStore::validKey(name))
      out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::string> FileFolder::read(const std::string& name) const { return files_.get(name); }

bool FileFolder::write(const std::string& name, const std::string& text, WriteSafety safety) {
  if (!FileKeyValueStore::validKey(name)) {
    log("Refused file name", name);
    return false;
  }
  if (safety == WriteSafety::durable) {
    files_.set(name, text);
    return files_.commit();
  }
  // The store's unfinished writes end in "~tmp" too, so names() hides this one and the store
  // removes it at the next start if the process dies before the rename.
  const std::string failure = replaceFileUnsynced(directory_, name, name + "~tmp", text);
  if (!failure.empty()) log("Write failed", (directory_ / name).string(), failure);
  return failure.empty();
}

bool FileFolder::remove(const std::string& name) {
  if (!FileKeyValueStore::validKey(name)) return false;
  std::error_code error;
  const bool removed = fs::remove(directory_ / name, error);
  if (error) log("Cannot remove", name, error.message());
  return removed;
}

std::string FileFolder::hostPath(const std::string& name) const {
  if (!FileKeyValueStore::validKey(name)) return {};
  return (directory_ / name).string();
}

}  // namespace platform
