#pragma once
// Where the player's pictures go, and the name of the next screenshot among them. No SDL: the
// folder follows the freedesktop user directories, read from the environment and the files it
// names, so tests can point it anywhere.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// Reads an environment variable; none when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
// The process's own environment.
std::optional<std::string> processEnvironment(const std::string& name);

// The pictures folder: $XDG_PICTURES_DIR when set, else the XDG_PICTURES_DIR line of
// user-dirs.dirs in $XDG_CONFIG_HOME (else ~/.config), with $HOME expanded, else ~/Pictures.
// Empty when not even the home folder is known. Nothing is created here.
std::filesystem::path picturesFolder(const EnvironmentLookup& environment = processEnvironment);

// A file name for a screenshot taken at unixSeconds (UTC) that no file in folder holds yet:
// "aerobolt-YYYYMMDD-HHMMSS.png", then "-2", "-3"... before the extension.
std::filesystem::path freeScreenshotPath(const std::filesystem::path& folder, long long unixSeconds);

}  // namespace platform
