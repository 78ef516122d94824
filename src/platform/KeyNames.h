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
// SDL's button name of a game's controller key name: the reverse of controllerKeyName.
std::optional<std::string> sdlButtonName(const std::string& gameKeyName);

}  // namespace platform

namespace platform {

// How a key of the game's names reads on the screen: "Q", "Return", "Left Shift", and for a
// controller's buttons "A", "LB", "Start", "D-pad up". Empty for an empty name.
std::string keyDisplayName(const std::string& gameKeyName);

}  // namespace platform
