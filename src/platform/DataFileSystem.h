#pragma once
// The read-only file system over the game's data directory.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace platform {

class DataFileSystem final : public FileSystem {
 public:
  // Serves the files below root, which must be an existing directory.
  explicit DataFileSystem(const std::filesystem::path& root);

  // The data directory to use: configured if not empty, else "<base>/data" (the build tree) or
  // "<base>/../share/aerobolt/data" (an installed game), base being the binary's directory.
  // Nothing when none of them is a directory. Logs the choice.
  static std::optional<std::filesystem::path> locate(const std::string& configured, const std::string& base);

  const std::filesystem::path& root() const { return root_; }

  std::optional<std::string> readFile(const std::string& path) const override;
  bool exists(const std::string& path) const override;
  std::string hostPath(const std::string& path) const override;

 private:
  // The host path of path, or nothing when it is refused (logged): absolute, a ".." component,
  // empty, or resolving through symlinks to somewhere outside the root.
  std::optional<std::filesystem::path> resolve(const std::string& path) const;
  std::filesystem::path root_;
};

}  // namespace platform
