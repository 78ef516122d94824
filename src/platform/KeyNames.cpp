/*
 * Translates key and button names between SDL, the game and the screen. Keyboard names are
 * computed by changing case, while controller buttons go through fixed tables, one of them read in
 * both directions. The functions keep no state, so calls can come in any order.
 */
#include "platform/KeyNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace platform {

// The cast to unsigned char matters: std::tolower is undefined for a negative char, which a
// non-ASCII byte can be.
std::string keyboardKeyName(const std::string& sdlKeyName) {
  std::string name = sdlKeyName;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

std::string keyDisplayName(const std::string& name) {
  static constexpr std::array<std::pair<const char*, const char*>, 12> kPad{{
      {"joystick a", "A"},
      {"joystick b", "B"},
      {"joystick x", "X"},
      {"joystick y", "Y"},
      {"joystick l1", "LB"},
      {"joystick r1", "RB"},
      {"joystick menu 1", "Start"},
      {"joystick menu 2", "Back"},
      {"joystick up", "D-pad up"},
      {"joystick down", "D-pad down"},
      {"joystick left", "D-pad left"},
      {"joystick right", "D-pad right"},
  }};
  // The table comes first, because the capitals rule below would turn "joystick l1" into "Joystick
  // L1" instead of "LB".
  for (const auto& [game, shown] : kPad)
    if (name == game) return shown;
  // Keyboard keys are SDL's names in lower case: each word gets its capital back.
  std::string shown = name;
  // Starts true so that the first letter is raised too: "left shift" becomes "Left Shift".
  bool wordStart = true;
  for (char& c : shown) {
    if (wordStart) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    wordStart = c == ' ';
  }
  return shown;
}

namespace {
// Both lookups below read this one table, so they stay each other's inverse as long as no name
// appears twice in a column.
constexpr std::array<std::pair<const char*, const char*>, 12> kButtons{{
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
}  // namespace

std::optional<std::string> sdlButtonName(const std::string& gameKeyName) {
  for (const auto& [sdl, game] : kButtons)
    if (gameKeyName == game) return std::string(sdl);
  return std::nullopt;
}

std::optional<std::string> controllerKeyName(const std::string& sdlButtonName) {
  for (const auto& [sdl, game] : kButtons)
    if (sdlButtonName == sdl) return std::string(game);
  return std::nullopt;
}

}  // namespace platform
