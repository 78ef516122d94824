/*
 * Replaces files by writing a temporary one and renaming it, and syncs directories, using POSIX
 * calls. The two public replacements differ only in whether the text is synced before the rename.
 * Syncing the directory is left to the caller, who can do it once after several replacements.
 */
#include "platform/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // A write may take fewer bytes than offered: if 60 of 100 are taken, the next round offers the
    // other 40.
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string replaceFile(const fs::path& directory, const std::string& name, const std::string& tempName,
                        const std::string& text, bool sync) {
  const fs::path target = directory / name;
  const fs::path temp = directory / tempName;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  const bool written = writeAll(fd, text) && (!sync || ::fsync(fd) == 0);
  // Kept because close may change errno before the reason is read.
  const int writeErrno = errno;
  ::close(fd);
  if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
    const std::string reason = std::strerror(written ? errno : writeErrno);
    ::unlink(temp.c_str());
    return reason;
  }
  return {};
}

}  // namespace

std::string replaceFileDurably(const fs::path& directory, const std::string& name, const std::string& tempName,
                               const std::string& text) {
  return replaceFile(directory, name, tempName, text, true);
}

std::string replaceFileUnsynced(const fs::path& directory, const std::string& name, const std::string& tempName,
                                const std::string& text) {
  return replaceFile(directory, name, tempName, text, false);
}

std::string syncDirectory(const fs::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  const bool ok = ::fsync(fd) == 0;
  const int syncErrno = errno;
  ::close(fd);
  return ok ? std::string() : std::strerror(syncErrno);
}

}  // namespace platform
