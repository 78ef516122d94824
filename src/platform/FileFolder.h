#pragma once
// A folder of files the game writes, lists and removes itself (the recorded runs), inside the
// save directory. Writes are crash safe like the local store's: a killed process leaves the old
// file or the new one, never a piece. A durable write keeps the old file beside the new one as
// the store does; a losable one replaces it without waiting for the disk and keeps none.

#include <filesystem>

#include "platform/FileKeyValueStore.h"
#include "platform/Platform.h"

namespace platform {

class FileFolder final : public Folder {
 public:
  // Serves directory, made when missing.
  explicit FileFolder(const std::filesystem::path& directory);

  std::vector<std::string> names() const override;
  std::optional<std::string> read(const std::string& name) const override;
  bool write(const std::string& name, const std::string& text, WriteSafety safety) override;
  bool remove(const std::string& name) override;
  std::string hostPath(const std::string& name) const override;

 private:
  std::filesystem::path directory_;
  FileKeyValueStore files_;
};

}  // namespace platform
