#include "platform/KeyNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace platform {

std::string keyboardKeyName(const std::string& sdlKeyName) {
  std::string name = sdlKeyName;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

std::optional<std::string> controllerKeyName(const std::string& sdlButtonName) {
  static constexpr std::array<std::pair<const char*, const char*>, 12> kButtons{{
      {"a", "joystick a"},
      {"b", "joystick b"},
      {"x", "joystick x"},
      {"y", "joystick y"},
      {"leftshoulder", "joystick l1"},
      {"rightshoulder", "joystick r1"},
      {"start", "joystick menu 1"},
      {"back", "joystick menu 2"},
      {"dpup", "joystick up"},
      {"dpdown", "joystick down"},
      {"dpleft", "joystick left"},
      {"dpright", "joystick right"},
  }};
  for (const auto& [sdl, game] : kButtons)
    if (sdlButtonName == sdl) return std::string(game);
  return std::nullopt;
}

}  // namespace platform
