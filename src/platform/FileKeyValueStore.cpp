#include "platform/FileKeyValueStore.h"

#include <SDL.h>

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
    std::error_code removeError;
    fs::remove(it->path(), removeError);
    log("Removed unfinished store write", name);
  }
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
  return text.str();
}

void FileKeyValueStore::set(const std::string& key, const std::string& value) {
  if (!validKey(key)) {
    log("Refused store key", key);
    return;
  }
  pending_[key] = value;
}

bool FileKeyValueStore::writeDurably(const std::string& key, const std::string& value) const {
  const std::string failure = replaceFileDurably(directory_, key, key + kTempSuffix, value);
  if (!failure.empty()) log("Store write failed", key, failure);
  return failure.empty();
}

bool FileKeyValueStore::commit() {
  if (pending_.empty()) return true;
  bool ok = true;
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
