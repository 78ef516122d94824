#include "platform/FolderCloudStore.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/DurableFile.h"
#include "platform/Log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// A folder that is gone is looked for again at most this often.
constexpr std::chrono::seconds kLookAgainEvery{1};
// A temporary file older than this was left by a write that was cut short.
constexpr std::chrono::minutes kAbandonedAfter{10};

constexpr std::uint32_t kWatchMask =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Hidden files are the sync tools' own (their temporary copies) and ours.
bool isKeyFile(const std::string& name) { return !name.empty() && name[0] != '.' && FileKeyValueStore::validKey(name); }

// ".<host>.<pid>~tmp": '~' keeps it from ever being a key, the leading dot keeps it hidden, and
// the host and process keep two writers of one folder from sharing a temporary file.
std::string temporarySuffix() {
  std::array<char, 256> host{};
  if (::gethostname(host.data(), host.size() - 1) != 0) host[0] = '\0';
  std::string name(host.data());
  for (char& c : name)
    if (!FileKeyValueStore::validKey(std::string(1, c))) c = '_';
  return "." + name + "." + std::to_string(::getpid()) + "~tmp";
}

bool isTemporary(const std::string& name) {
  return name.size() > 4 && name[0] == '.' && name.compare(name.size() - 4, 4, "~tmp") == 0;
}

}  // namespace

FolderCloudStore::FolderCloudStore(fs::path folder, const fs::path& memory)
    : folder_(std::move(folder)), memoryFolder_(memory), tempName_(temporarySuffix()) {}

FolderCloudStore::~FolderCloudStore() {
  if (inotify_ >= 0) ::close(inotify_);
}

bool FolderCloudStore::initialise() {
  if (initialised_) return enabled_;
  initialised_ = true;
  if (folder_.empty()) {
    log("Cloud: no folder named, the saved game stays on this machine");
    return false;
  }
  inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ < 0) {
    log("Cloud: cannot watch folders, not enabled", std::strerror(errno));
    return false;
  }
  enabled_ = true;
  memory_ = std::make_unique<FileKeyValueStore>(memoryFolder_);
  log("Cloud folder", folder_.string());
  if (takeUpFolder()) {
    // Unfinished writes of processes long gone.
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      std::error_code timeError;
      const auto written = fs::last_write_time(it->path(), timeError);
      if (isTemporary(name) && !timeError && now - written > kAbandonedAfter) {
        std::error_code removeError;
        fs::remove(it->path(), removeError);
        log("Cloud: removed an unfinished write", name);
      }
    }
  }
  return true;
}

// Makes the folder when missing (inside a folder that exists), watches it, and queues every key
// whose text differs from the one last seen.
bool FolderCloudStore::takeUpFolder() {
  std::error_code ec;
  if (!fs::exists(folder_, ec) && fs::exists(folder_.parent_path(), ec)) fs::create_directory(folder_, ec);
  watch_ = ::inotify_add_watch(inotify_, folder_.c_str(), kWatchMask);
  if (watch_ < 0) {
    if (!lost_) log("Cloud folder not there, the game goes on locally", folder_.string(), std::strerror(errno));
    lost_ = true;
    nextLook_ = std::chrono::steady_clock::now() + kLookAgainEvery;
    return false;
  }
  if (lost_) log("Cloud folder back", folder_.string());
  lost_ = false;
  queueEveryKey();
  return true;
}

void FolderCloudStore::folderGone(const char* why) {
  if (watch_ < 0) return;
  log("Cloud folder gone, the game goes on locally", folder_.string(), why);
  ::inotify_rm_watch(inotify_, watch_);  // already gone when the folder was deleted; harmless
  watch_ = -1;
  lost_ = true;
  nextLook_ = std::chrono::steady_clock::now() + kLookAgainEvery;
}

void FolderCloudStore::queueChange(const std::string& key) {
  if (std::find(changed_.begin(), changed_.end(), key) == changed_.end()) changed_.push_back(key);
}

void FolderCloudStore::queueEveryKey() {
  std::error_code ec;
  std::vector<std::string> keys;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (isKeyFile(name)) keys.push_back(name);
  }
  std::sort(keys.begin(), keys.end());  // a fixed order, whatever the folder's
  for (const std::string& key : keys) queueChange(key);
}

std::optional<std::string> FolderCloudStore::readText(const std::string& key) const {
  const int fd = ::open((folder_ / key).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  if (static_cast<std::size_t>(info.st_size) > kMaxTextBytes) {
    ::close(fd);
    log("Cloud: text too long, not read", key, static_cast<long long>(info.st_size));
    return std::nullopt;
  }
  std::string text;
  std::array<char, 8192> buffer{};
  while (text.size() <= kMaxTextBytes) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (text.size() > kMaxTextBytes) return std::nullopt;  // grew while read
  return text;
}

std::optional<std::string> FolderCloudStore::lastSeen(const std::string& key) const {
  if (const auto it = seen_.find(key); it != seen_.end()) return it->second;
  return memory_->get(key);
}

void FolderCloudStore::remember(const std::string& key, const std::string& text) {
  seen_[key] = text;
  memory_->set(key, text);
  memory_->commit();
}

void FolderCloudStore::readNotifications() {
  // Aligned for the events inside it.
  alignas(inotify_event) std::array<char, 16 * (sizeof(inotify_event) + NAME_MAX + 1)> buffer{};
  while (true) {
    const ssize_t n = ::read(inotify_, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // EAGAIN: nothing more now
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        if (watch_ >= 0) queueEveryKey();
        continue;
      }
      if (event->wd != watch_ || watch_ < 0) continue;
      if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED)) {
        folderGone(event->mask & IN_UNMOUNT ? "unmounted" : event->mask & IN_MOVE_SELF ? "moved" : "deleted");
        continue;
      }
      if (event->len > 0 && isKeyFile(event->name)) queueChange(event->name);
    }
  }
}

void FolderCloudStore::deliverChanges() {
  if (!enabled_) return;
  if (watch_ < 0 && std::chrono::steady_clock::now() >= nextLook_) takeUpFolder();
  readNotifications();
  while (!changed_.empty()) {
    const std::string key = changed_.front();
    changed_.erase(changed_.begin());
    const std::optional<std::string> text = readText(key);
    if (!text || text == lastSeen(key)) continue;  // gone again, or nothing new (our own write)
    seen_[key] = *text;
    if (handler_) handler_(kKeyValueChange, key, *text);
    // Remembered once handled, so a launch cut short in the handler hears of it again; what
    // the handler itself stored under the key stands.
    remember(key, seen_[key]);
  }
}

std::optional<std::string> FolderCloudStore::get(const std::string& key) {
  if (!enabled_ || !FileKeyValueStore::validKey(key)) return std::nullopt;
  if (const auto it = pending_.find(key); it != pending_.end()) return it->second;
  return readText(key);
}

bool FolderCloudStore::writeNow(const std::string& key, const std::string& text) {
  if (watch_ < 0 && !takeUpFolder()) return false;
  std::string failure = replaceFileDurably(folder_, key, "." + key + tempName_, text);
  if (failure.empty()) failure = syncDirectory(folder_);
  if (!failure.empty()) {
    log("Cloud write failed, kept for later", key, failure);
    return false;
  }
  remember(key, text);
  return true;
}

void FolderCloudStore::set(const std::string& key, const std::string& text) {
  if (!enabled_) return;
  if (!isKeyFile(key)) {
    log("Refused cloud key", key);
    return;
  }
  if (writeNow(key, text))
    pending_.erase(key);
  else
    pending_[key] = text;
}

bool FolderCloudStore::synchronise() {
  if (!enabled_) return false;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (!writeNow(it->first, it->second)) return false;
    it = pending_.erase(it);
  }
  return true;
}

}  // namespace platform
