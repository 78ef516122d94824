#include "state/settings.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "platform/Log.h"

namespace state {

namespace {

nlohmann::json readObject(const std::optional<std::string>& text, const char* where) {
  if (!text) return nlohmann::json::object();
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_object()) return j;
  platform::log("Settings: not a JSON object, ignored:", where);
  return nlohmann::json::object();
}

nlohmann::json settings() {
  platform::Platform& p = engine::Engine::instance().platform();
  nlohmann::json j = readObject(p.files().readFile("settings.json"), "settings.json");
  j.update(readObject(p.localStore().get("settings"), "the save directory's settings"));
  return j;
}

}  // namespace

std::string setting(const std::string& name) {
  const nlohmann::json s = settings();
  const auto it = s.find(name);
  return it != s.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace state
