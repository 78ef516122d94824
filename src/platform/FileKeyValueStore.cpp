/*
 * Holds each key's text in a file of the same name and buffers writes in memory. set() puts a
 * value in pending_, where get() looks before it reads the disk, and commit() sends the buffered
 * values through writeDurably() and then syncs the directory. setAside() goes to the disk at once,
 * without waiting for a commit(). Names with a '~' are the store's own, and validKey() keeps
 * callers off them.
 */
#include "platform/FileKeyValueStore.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/DurableFile.h"
#include "platform/Log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// '~' is not a key character, so a temporary file never shadows a key.
constexpr const char* kTempSuffix = "~tmp";
constexpr const char* kPreviousSuffix = "~prev";

// The size test comes first because the subtraction would wrap round for a name shorter than the
// tail.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

FileKeyValueStore::FileKeyValueStore(const fs::path& directory) : directory_(directory) {
  std::error_code ec;
  fs::create_directories(directory_, ec);
  if (ec) log("Cannot create store directory", directory_.string(), ec.message());
  for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!endsWith(name, kTempSuffix)) continue;
    // Only what a commit of ours leaves: a plain file named after a key (or its previous value).
    std::string key = name.substr(0, name.size() - std::string(kTempSuffix).size());
    // "save~prev~tmp" is cut to "save" and removed; "a~b~tmp" is cut to "a~b", which is no key,
    // and stays.
    if (endsWith(key, kPreviousSuffix)) key.erase(key.size() - std::string(kPreviousSuffix).size());
    std::error_code kindError;
    if (!validKey(key) || !it->is_regular_file(kindError)) {
      log("Left in the store directory", name, "not a store write");
      continue;
    }
    std::error_code removeError;
    if (fs::remove(it->path(), removeError))
      log("Removed unfinished store write", name);
    else
      log("Cannot remove unfinished store write", name, removeError.message());
  }
}

std::optional<std::string> FileKeyValueStore::problem() const {
  std::error_code ec;
  const fs::file_status status = fs::status(directory_, ec);
  if (!fs::exists(status)) return "the save directory " + directory_.string() + " is missing";
  if (!fs::is_directory(status)) return "the save path " + directory_.string() + " is not a directory";
  // Creating and renaming files in a directory takes both write and search permission.
  if (::access(directory_.c_str(), W_OK | X_OK) != 0)
    return "the save directory " + directory_.string() + " cannot be written: " + std::strerror(errno);
  return std::nullopt;
}

// Reads the disk alone: after commits of "a" and then "b" it gives "a", even while a third value
// is pending.
std::optional<std::string> FileKeyValueStore::previous(const std::string& key) const {
  if (!validKey(key)) return std::nullopt;
  std::ifstream in(directory_ / (key + kPreviousSuffix), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool FileKeyValueStore::setAside(const std::string& key, const std::string& label) {
  if (!validKey(key) || !validKey(label)) return false;
  const std::string aside = key + "~" + label;
  // What get() gives is set aside: a value not yet committed is written there instead.
  if (auto it = pending_.find(key); it != pending_.end()) {
    const bool written = writeDurably(aside, it->second);
    // Without this the next commit() would write the value back under the key.
    pending_.erase(it);
    if (written) log("Set aside", key, aside);
    return written && syncDirectory(directory_).empty();
  }
  const fs::path from = directory_ / key;
  const fs::path to = directory_ / aside;
  // The rename takes the place of an earlier file with the same label, and fails when the key has
  // no file.
  if (::rename(from.c_str(), to.c_str()) != 0) {
    log("Cannot set aside", key, std::strerror(errno));
    return false;
  }
  log("Set aside", key, aside);
  return syncDirectory(directory_).empty();
}

std::optional<fs::path> FileKeyValueStore::locate(const std::string& configured) {
  if (!configured.empty()) return fs::path(configured);
  char* pref = SDL_GetPrefPath("Skylark", "aerobolt");
  if (!pref) {
    log("No preference directory", SDL_GetError());
    return std::nullopt;
  }
  fs::path dir(pref);
  SDL_free(pref);
  return dir;
}

// Refusing '/' keeps a key inside the directory, and refusing '~' keeps it off the store's own
// names. "." and ".." need their own test because their characters are allowed.
bool FileKeyValueStore::validKey(const std::string& key) {
  if (key.empty() || key == "." || key == "..") return false;
  for (char c : key) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<std::string> FileKeyValueStore::get(const std::string& key) const {
  if (!validKey(key)) {
    log("Refused store key", key);
    return std::nullopt;
  }
  if (auto it = pending_.find(key); it != pending_.end()) return it->second;
  std::ifstream in(directory_ / key, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file gives an empty text; nullopt is for one that cannot be opened.
  return text.str();
}

void FileKeyValueStore::set(const std::string& key, const std::string& value) {
  if (!validKey(key)) {
    log("Refused store key", key);
    return;
  }
  // A second set() before the commit replaces the first, which then never reaches the disk.
  pending_[key] = value;
}

// Leaves the directory sync to the caller, so commit() can do it once for many values. The key is
// not checked here, since setAside() passes names with a '~'.
bool FileKeyValueStore::writeDurably(const std::string& key, const std::string& value) const {
  // The value being replaced becomes the previous one first: a second name for its file, made
  // under a temporary name and renamed into place, so "<key>~prev" is always a whole old value.
  const fs::path target = directory_ / key;
  const fs::path previous = directory_ / (key + kPreviousSuffix);
  // A name left by an earlier attempt would make link() fail, so it is cleared first.
  const fs::path previousTemp = directory_ / (key + kPreviousSuffix + kTempSuffix);
  ::unlink(previousTemp.c_str());
  // The link keeps the old file alive when the new one is renamed over the key. ENOENT means a
  // first write, with nothing to keep; other errors are logged and the write goes on.
  if (::link(target.c_str(), previousTemp.c_str()) == 0) {
    if (::rename(previousTemp.c_str(), previous.c_str()) != 0) ::unlink(previousTemp.c_str());
  } else if (errno != ENOENT) {
    log("Store keeps no previous value", key, std::strerror(errno));
  }
  const std::string failure = replaceFileDurably(directory_, key, key + kTempSuffix, value);
  if (!failure.empty()) log("Store write failed", key, failure);
  return failure.empty();
}

bool FileKeyValueStore::commit() {
  if (pending_.empty()) return true;
  bool ok = true;
  // One failing value doesn't hold up the rest: if "a" fails and "b" is written, "a" alone stays
  // pending and the result is false.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (writeDurably(it->first, it->second)) {
      it = pending_.erase(it);
    } else {
      ok = false;  // kept pending: the next commit tries again
      ++it;
    }
  }
  // The renames are durable only once the directory itself is.
  if (const std::string failure = syncDirectory(directory_); !failure.empty()) {
    log("Store directory sync failed", directory_.string(), failure);
    ok = false;
  }
  return ok;
}

}  // namespace platform
