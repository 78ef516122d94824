#pragma once
// The desktop's cloud: a folder the player names, one file per key holding its text exactly, as
// the local store keeps its files. The player may keep the folder inside any folder that a sync
// tool mirrors between machines (or share it between two copies of the game on one machine).
//
// Writes replace a file crash-safely (temporary file, sync, rename, sync of the folder) under a
// temporary name of this process's own, so a sync tool or another copy of the game never sees
// half a text. Changes made by anybody else are noticed through inotify and handed to the change
// handler between frames, also during a run; this store's own writes are not. The last text
// seen of each key is remembered on this machine, so that a launch hears of what changed while
// the game was not running, and of nothing else. A folder that disappears or cannot be written
// is logged, the game goes on locally, and the folder is taken up again once it is back.

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/CloudStore.h"
#include "platform/FileKeyValueStore.h"

namespace platform {

class FolderCloudStore final : public CloudStore {
 public:
  // folder: the cloud folder (empty: the cloud is not enabled); it is made when missing, but
  // only inside a folder that exists. memory: a folder of this machine's own for the texts last
  // seen, made once the cloud is enabled.
  FolderCloudStore(std::filesystem::path folder, const std::filesystem::path& memory);
  ~FolderCloudStore() override;
  FolderCloudStore(const FolderCloudStore&) = delete;
  FolderCloudStore& operator=(const FolderCloudStore&) = delete;

  bool initialise() override;
  bool enabled() const override { return enabled_; }
  std::optional<std::string> get(const std::string& key) override;
  void set(const std::string& key, const std::string& text) override;
  bool synchronise() override;
  void setChangeHandler(ChangeHandler handler) override { handler_ = std::move(handler); }

  // Hands every change made elsewhere since the last call to the handler, each key once with
  // its latest text. The platform calls it between frames; it does not block.
  void deliverChanges();

  // Whether the folder is there and watched.
  bool watching() const { return watch_ >= 0; }
  const std::filesystem::path& folder() const { return folder_; }

  // A text longer than this is not a saved game: it is logged and not read.
  static constexpr std::size_t kMaxTextBytes = 1 << 20;

 private:
  bool takeUpFolder();
  void folderGone(const char* why);
  void queueChange(const std::string& key);
  void queueEveryKey();
  void readNotifications();
  std::optional<std::string> readText(const std::string& key) const;
  bool writeNow(const std::string& key, const std::string& text);
  std::optional<std::string> lastSeen(const std::string& key) const;
  void remember(const std::string& key, const std::string& text);

  std::filesystem::path folder_;
  std::filesystem::path memoryFolder_;
  std::unique_ptr<FileKeyValueStore> memory_;  // made once the cloud is enabled
  std::string tempName_;  // the suffix of this process's temporary files
  bool initialised_ = false;
  bool enabled_ = false;
  int inotify_ = -1;
  int watch_ = -1;
  bool lost_ = false;  // the folder was missing when last looked for
  std::chrono::steady_clock::time_point nextLook_{};
  std::map<std::string, std::string> pending_;  // writes that could not be done yet
  std::map<std::string, std::string> seen_;     // this launch's last text of each key
  std::vector<std::string> changed_;            // keys to look at, in the order noticed
  ChangeHandler handler_;
};

}  // namespace platform
