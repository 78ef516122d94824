#pragma once
// Names of keys and game-controller buttons as the game sees them in KeyDown and KeyUp events.

#include <optional>
#include <string>

namespace platform {

// The game's name of a keyboard key from SDL's key name ("Q", "Space", "F11"): lower case.
// Empty for keys SDL has no name for.
std::string keyboardKeyName(const std::string& sdlKeyName);

// The game's name of a controller button from SDL's button name ("a", "start", "dpup"), or
// nothing for buttons the game does not use.
std::optional<std::string> controllerKeyName(const std::string& sdlButtonName);

}  // namespace platform
