/*
 * Runs tables of name pairs through the two lookups that turn SDL's names for controller buttons
 * and keyboard keys into the game's own. The controller lookup may answer with no name at all,
 * while the keyboard table expects a string for every entry, an empty one included.
 */
#include <gtest/gtest.h>

#include "platform/KeyNames.h"

namespace {

TEST(KeyNames, ControllerButtonsHaveTheGamesNames) {
  struct Case {
    const char* sdl;
    const char* game;  // null: not used by the game
  };
  const Case cases[] = {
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
      {"guide", nullptr},
      {"leftstick", nullptr},
      {"misc1", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sdl);
    const std::optional<std::string> name = platform::controllerKeyName(c.sdl);
    if (c.game) {
      EXPECT_EQ(name, c.game);
    } else {
      // An empty string would not pass here: a button without a use has to give no value.
      EXPECT_EQ(name, std::nullopt);
    }
  }
}

TEST(KeyNames, KeyboardKeysAreLowerCaseSdlNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"Q", "q"},         {"O", "o"},          {"P", "p"},       {"Space", "space"}, {"Escape", "escape"},
      {"Return", "return"}, {"Left", "left"}, {"F11", "f11"}, {"Left Shift", "left shift"}, {"", ""},
  };
  // Inner spaces stay and letters are lowered, so "Left Shift" gives "left shift".
  for (const auto& [sdl, game] : cases) EXPECT_EQ(platform::keyboardKeyName(sdl), game) << sdl;
}

}  // namespace
