#pragma once
// Crash-safe replacement of a file: the new text goes to a temporary file in the same directory,
// is synced and renamed over the old file, so that a reader (or a sync tool) sees either the old
// text or the new one, never half of either; a process killed at any moment leaves one of them.
// The rename is durable once the directory has been synced too.

#include <filesystem>
#include <string>

namespace platform {

// Writes text to directory/tempName, syncs it and renames it to directory/name. On failure the
// temporary file is removed and the answer is the reason (strerror); empty on success.
std::string replaceFileDurably(const std::filesystem::path& directory, const std::string& name,
                               const std::string& tempName, const std::string& text);
// The same replacement without waiting for the disk: readers see the old text or the new one,
// but a crash of the machine (not of the process) may lose the new file or leave it empty.
std::string replaceFileUnsynced(const std::filesystem::path& directory, const std::string& name,
                                const std::string& tempName, const std::string& text);
// Syncs a directory, making the renames inside it durable. The reason on failure; empty on success.
std::string syncDirectory(const std::filesystem::path& directory);

}  // namespace platform
