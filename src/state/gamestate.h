#pragma once
// The game state of this launch: a tracked table created at start-up and never stored. Its
// fields: state (the controller's current state), states (the stack of states to return to,
// kept as a frame::Stack's table), gpcontroller (the game controller, an object value; reads 0
// until the controller exists), score, gameCoins, gameStartTime, maxDistance, oxygen, tutor
// and initIAPTime.

#include <string>

#include "frame/tabletracked.h"

namespace state {

// The game state, one of the game's two global records. Start-up replaces it with a new one.
// Main thread only.
frame::CTrackedTable& gamestate();

// The controller's current state, the game state's `state` (empty before the first), and
// setting it.
std::string currentState();
void setState(const std::string& name);

}  // namespace state
