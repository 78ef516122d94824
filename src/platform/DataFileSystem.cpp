/*
 * Reads files below one data directory and refuses paths that lead out of it. The root is resolved
 * once at construction; the reading methods all pass their path through resolve first, so a
 * refused path gives the same answer as a missing file or an empty text. Choosing the directory is
 * a separate step, done before an object is made.
 */
#include "platform/DataFileSystem.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/Log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

bool isDirectory(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// True when inner is root or lies below it; both already resolved.
bool within(const fs::path& root, const fs::path& inner) {
  // Compares whole components, not text: "/data" does not contain "/database". A path equal to the
  // root counts as within it.
  auto r = root.begin();
  auto i = inner.begin();
  for (; r != root.end(); ++r, ++i) {
    if (r->empty()) continue;  // a trailing separator of the root
    if (i == inner.end() || *r != *i) return false;
  }
  return true;
}

}  // namespace

DataFileSystem::DataFileSystem(const fs::path& root) {
  std::error_code ec;
  root_ = fs::canonical(root, ec);
  if (ec) root_ = fs::absolute(root, ec).lexically_normal();
}

std::optional<fs::path> DataFileSystem::locate(const std::string& configured, const std::string& base) {
  std::vector<fs::path> candidates;
  // A configured directory is the only candidate; if it is missing, the usual places are not
  // tried.
  if (!configured.empty()) {
    candidates.emplace_back(configured);
  } else {
    candidates.push_back(fs::path(base) / "data");
    candidates.push_back(fs::path(base) / ".." / "share" / "aerobolt" / "data");
  }
  for (const fs::path& c : candidates) {
    if (isDirectory(c)) {
      std::error_code ec;
      const fs::path found = fs::canonical(c, ec);
      log("Data directory", (ec ? c : found).string());
      return ec ? c : found;
    }
  }
  log("No data directory", candidates.front().string());
  return std::nullopt;
}

std::optional<fs::path> DataFileSystem::resolve(const std::string& path) const {
  const fs::path relative(path);
  bool refused = path.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory();
  // Any ".." is refused, even in "a/../b", which would stay inside.
  for (const fs::path& part : relative)
    if (part == "..") refused = true;
  if (!refused) {
    std::error_code ec;
    // The weak form accepts a path whose last parts do not exist, so missing files are checked
    // too, and symlinks in the existing part are followed before the comparison.
    const fs::path host = fs::weakly_canonical(root_ / relative, ec);
    if (!ec && within(root_, host)) return root_ / relative;
  }
  log("Refused data path", path);
  return std::nullopt;
}

std::optional<std::string> DataFileSystem::readFile(const std::string& path) const {
  const std::optional<fs::path> host = resolve(path);
  // Opening a directory as a stream can succeed on Linux, so it is ruled out beforehand.
  if (!host || isDirectory(*host)) return std::nullopt;
  std::ifstream in(*host, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

bool DataFileSystem::exists(const std::string& path) const {
  const std::optional<fs::path> host = resolve(path);
  std::error_code ec;
  return host && fs::exists(*host, ec);
}

std::string DataFileSystem::hostPath(const std::string& path) const {
  const std::optional<fs::path> host = resolve(path);
  return host ? host->string() : std::string();
}

}  // namespace platform
