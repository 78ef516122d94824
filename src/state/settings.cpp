/*
 * Merges three layers of name and text pairs into one table that setting() then reads. The
 * defaults fix which names exist; the install's layer and then the launch's can only replace
 * values, so the launch wins. Launch overrides are held apart from the merged table, so one set
 * after loadSettings shows only once loadSettings runs again.
 */
#include "state/settings.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "platform/Log.h"

namespace state {

namespace {

const char* const kSettingsFile = "settings.json";
// The install's own settings: the save directory's file of the local store's key "settings".
const char* const kInstallKey = "settings";

std::map<std::string, std::string>& launchSettings() {
  static std::map<std::string, std::string> settings;
  return settings;
}

std::map<std::string, std::string>& loaded() {
  static std::map<std::string, std::string> settings;
  return settings;
}

// Reads one layer over table: only names the table has, only text values.
void overlay(std::map<std::string, std::string>& table, const nlohmann::json& layer, const std::string& from) {
  for (const auto& [name, value] : layer.items()) {
    if (!table.contains(name)) {
      platform::log("Settings: no such setting, left out", from, name);
    } else if (!value.is_string()) {
      platform::log("Settings: not a text, left out", from, name);
    } else {
      table[name] = value.get<std::string>();
    }
  }
}

}  // namespace

void setLaunchSetting(const std::string& name, const std::string& value) { launchSettings()[name] = value; }

void clearLaunchSettings() { launchSettings().clear(); }

bool parseLaunchSetting(const std::string& assignment) {
  const std::size_t eq = assignment.find('=');
  // Splits at the first '=': "a=b=c" gives a the value "b=c", "a=" gives it an empty text, and
  // "=b" is refused.
  if (eq == std::string::npos || eq == 0) return false;
  setLaunchSetting(assignment.substr(0, eq), assignment.substr(eq + 1));
  return true;
}

std::map<std::string, std::string> mergeSettings(const std::string& defaults, const std::string* install,
                                                 const std::map<std::string, std::string>& launch) {
  std::map<std::string, std::string> table;
  // With exceptions turned off, a text that does not parse yields a discarded value, which fails
  // the is_object test below.
  const nlohmann::json base = nlohmann::json::parse(defaults, nullptr, false);
  if (!base.is_object()) {
    platform::log("Settings: the defaults do not read", kSettingsFile);
    return table;
  }
  // A default that is not a text keeps its name with an empty value, so later layers can still
  // override it.
  for (const auto& [name, value] : base.items()) table[name] = value.is_string() ? value.get<std::string>() : "";
  if (install) {
    const nlohmann::json own = nlohmann::json::parse(*install, nullptr, false);
    if (own.is_object()) {
      overlay(table, own, "install");
    } else {
      platform::log("Settings: the install's file does not read, skipped", kSettingsFile);
    }
  }
  // Wrapped as JSON so that overlay applies the same name check to both override layers.
  nlohmann::json launchLayer = nlohmann::json::object();
  for (const auto& [name, value] : launch) launchLayer[name] = value;
  overlay(table, launchLayer, "launch");
  return table;
}

void loadSettings() {
  platform::Platform& p = engine::Engine::instance().platform();
  const std::optional<std::string> defaults = p.files().readFile(kSettingsFile);
  const std::optional<std::string> install = p.localStore().get(kInstallKey);
  // A missing defaults file counts as an empty object: the table stays empty and every override is
  // left out.
  loaded() = mergeSettings(defaults.value_or("{}"), install ? &*install : nullptr, launchSettings());
}

// The reference points into the loaded table, which loadSettings replaces, so don't keep it across
// a reload.
const std::string& setting(const std::string& name) {
  static const std::string none;
  static std::set<std::string> reported;
  const auto it = loaded().find(name);
  if (it != loaded().end()) return it->second;
  if (reported.insert(name).second) platform::log("Settings: no such setting", name);
  return none;
}

}  // namespace state
