#pragma once
// The game state of this launch: a tracked table created at start-up and never stored. Its
// fields: state (the controller's current state), states (the stack of states to return to,
// kept as a frame::Stack's table), gpcontroller (the game controller, an object value; reads 0
// until the controller exists), score, gameCoins, gameStartTime, maxDistance, oxygen, tutor
// and initIAPTime.

#include <optional>
#include <string>
#include <string_view>

#include "frame/tabletracked.h"

namespace state {

// The game state, one of the game's two global records. Start-up replaces it with a new one.
// Main thread only.
frame::CTrackedTable& gamestate();

// The controller's states. The game state's `state` and the stack `states` hold their names
// (name()): scripts, dumps and tests read and write those.
enum class GameState {
  none,             // "": before the first, or an emptied stack popped
  menu,             // "menu": the main menu with the hero row
  menuFade,         // "menufade": the selection fading back to the menu
  chooseVehicle,    // "choose_vehicle": the vehicle selection
  vehiclesFade,     // "vehiclesfade": the selection fading into a run
  flight,           // "flight": a run
  tobbinTouched,    // "tobbintouched": the hero touched down, the run ends
  gameOver,         // "gameover": the game-over screen
  paused,           // "paused": the pause screen over a run
  resettingToMenu,  // "resetingtomenu": the white fade back to the menu
  options,          // "options": the settings
  unlockDoviro,     // "unlockdoviro": the Doviro offer
  message,          // "message": a message over the screen below it
  noCoins,          // "nocoins": the not-enough-coins dialog
  noGems,           // "nogems": the not-enough-gems dialog
  gallery,          // "gallery": the recorded runs
  suggestBuy,       // "suggestbuy": the gem shop (the last: the tests walk the states up to it)
};

// The state's name in the game state.
const char* name(GameState state);
// The state of a name; none for an unknown name ("" is GameState::none).
std::optional<GameState> parseGameState(std::string_view name);

// The controller's current state, read from the game state's `state`; a name that is no state
// (a script may write any) reads as none and is logged once. Setting it writes the name. The
// typed state is kept between reads and read again after the field is written through the
// record's set() (setState, scripts, tests, a merge) or the record is replaced.
GameState currentState();
void setState(GameState state);
// Dialog states that return where they were opened: pushState pushes the current state onto
// `states` and enters next; popState returns to the pushed one (no state at all when the
// stack is empty).
void pushState(GameState next);
void popState();

}  // namespace state
