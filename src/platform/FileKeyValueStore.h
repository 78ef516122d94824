#pragma once
// The local key-value store: one file per key in a directory, named after the key and holding
// the value's text exactly. Commits are crash safe: each value is written to a temporary file in
// the same directory, synced, and renamed over the old file, then the directory is synced; a
// process killed at any moment leaves either the old or the new value. The old value stays
// beside the new one as "<key>~prev" (a second name of the old file, swapped in by a rename),
// so a key whose file is later damaged still has the version before. Files of the directory
// that the store did not write are never removed.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace platform {

class FileKeyValueStore final : public KeyValueStore {
 public:
  // Serves the store in directory (created when missing); removes temporary files left by a
  // commit that was cut short.
  explicit FileKeyValueStore(const std::filesystem::path& directory);

  // The directory to use: configured if not empty, else SDL's per-user preference directory.
  static std::optional<std::filesystem::path> locate(const std::string& configured);

  // Keys are made of A-Z, a-z, 0-9, '_', '.' and '-' (and are not "." or ".."): file names.
  static bool validKey(const std::string& key);

  std::optional<std::string> get(const std::string& key) const override;
  void set(const std::string& key, const std::string& value) override;
  bool commit() override;
  std::optional<std::string> previous(const std::string& key) const override;
  // Renames the key's file to "<key>~<label>" (label made of key characters).
  bool setAside(const std::string& key, const std::string& label) override;
  std::optional<std::string> problem() const override;

 private:
  bool writeDurably(const std::string& key, const std::string& value) const;
  std::filesystem::path directory_;
  std::map<std::string, std::string> pending_;  // sorted: commits write in a fixed order
};

}  // namespace platform
