#pragma once
// The app's settings: what belongs to its store listing and services (the store's product
// prefix, the experiment document addresses, the leaderboard identifiers, the store pages).
// Every setting has its default in the data file "settings.json"; an install may override some
// in "settings" of its save directory (the local store's key), and a launch in
// `--setting NAME=VALUE`. Values are texts; an empty address fetches nothing. Read once at
// start (loadSettings). Main thread only.

#include <map>
#include <string>

namespace state {

// A launch's override; kept until clearLaunchSettings, applied by loadSettings after the files.
void setLaunchSetting(const std::string& name, const std::string& value);
void clearLaunchSettings();
// Splits "NAME=VALUE" into a launch override; false for text without a name before its '='.
bool parseLaunchSetting(const std::string& assignment);

// Reads the defaults, then the install's file, then the launch's overrides, from the engine's
// platform. An override of a name the defaults lack, or a value that is not a text, is logged
// and left out; an install file that does not read is logged and skipped.
void loadSettings();
// Applies the three layers to the table: the same rules, for tests and the loader.
std::map<std::string, std::string> mergeSettings(const std::string& defaults, const std::string* install,
                                                 const std::map<std::string, std::string>& launch);

// The setting's value; empty for a name that is not a setting (logged once per name).
const std::string& setting(const std::string& name);

}  // namespace state
