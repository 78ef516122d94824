/*
 * Works out a folder for pictures and an unused file name in it, without creating either.
 * picturesFolder tries its sources in order and takes the first usable one, with fromUserDirs
 * reading the settings file; freeScreenshotPath then only probes for existing files.
 */
#include "platform/PicturesFolder.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

std::optional<std::string> processEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

namespace {

// The XDG_PICTURES_DIR="..." line of a user-dirs.dirs file, "$HOME" expanded; none when absent.
std::optional<fs::path> fromUserDirs(const fs::path& file, const std::string& home) {
  std::ifstream in(file);
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=";
  while (std::getline(in, line)) {
    const std::size_t start = line.find_first_not_of(" \t");
    // The key must be the first thing after any indentation, so a line starting with # does not
    // match.
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // With home "/home/u", "$HOME/Pics" becomes "/home/u/Pics": substr(5) drops the five
    // characters of $HOME.
    if (value.rfind("$HOME", 0) == 0) {
      if (home.empty()) return std::nullopt;
      value = home + value.substr(5);
    }
    // The file's rule: an absolute path or one below $HOME; anything else is not for us.
    if (value.empty() || value.front() != '/') return std::nullopt;
    // The first matching line decides; later ones are not read.
    return fs::path(value);
  }
  return std::nullopt;
}

}  // namespace

fs::path picturesFolder(const EnvironmentLookup& environment) {
  // An empty or relative value counts as not set.
  if (const std::optional<std::string> set = environment("XDG_PICTURES_DIR"); set && !set->empty() && set->front() == '/')
    return fs::path(*set);
  const std::string home = environment("HOME").value_or("");
  fs::path config;
  if (const std::optional<std::string> c = environment("XDG_CONFIG_HOME"); c && !c->empty() && c->front() == '/')
    config = *c;
  else if (!home.empty())
    config = fs::path(home) / ".config";
  // A missing file yields no lines, so the search moves on to the default below.
  if (!config.empty())
    if (std::optional<fs::path> named = fromUserDirs(config / "user-dirs.dirs", home)) return *named;
  if (home.empty()) return {};
  return fs::path(home) / "Pictures";
}

fs::path freeScreenshotPath(const fs::path& folder, long long unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string stem = std::string("aerobolt-") + stamp;
  std::error_code ec;
  fs::path candidate = folder / (stem + ".png");
  // Numbering starts at 2 because the plain name is the first. With ec given, a failed check does
  // not throw but counts as not existing, which ends the loop.
  for (int n = 2; fs::exists(candidate, ec); ++n) candidate = folder / (stem + "-" + std::to_string(n) + ".png");
  return candidate;
}

}  // namespace platform
