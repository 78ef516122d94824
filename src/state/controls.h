#pragma once
// The player's controls: which keyboard key and which game-controller button serve each of the
// game's rebindable actions (the craft's three button positions, pause, confirm and back). They
// live in the saved game's field "controls", written only once the player changed one, as a
// record of action name -> {"key": name, "pad": name} (the platform's key names). Whatever is
// absent or not a key name reads as the default. Main thread only.

#include <array>
#include <optional>
#include <string>

#include "engine/gui/FocusRing.h"
#include "frame/tabletracked.h"

namespace state {

enum class Control { CraftLeft, CraftMiddle, CraftRight, Pause, Confirm, Back };
inline constexpr std::size_t kControlCount = 6;

struct Binding {
  std::string key;  // a keyboard key ("q", "return")
  std::string pad;  // a game controller's button ("joystick a")
  friend bool operator==(const Binding&, const Binding&) = default;
};

struct Controls {
  std::array<Binding, kControlCount> bindings;
  const Binding& operator[](Control c) const { return bindings[static_cast<std::size_t>(c)]; }
  Binding& operator[](Control c) { return bindings[static_cast<std::size_t>(c)]; }
  friend bool operator==(const Controls&, const Controls&) = default;
};

// The action's name in the saved game ("craftLeft") and on the options screen ("Left button").
const char* controlName(Control c);
const char* controlLabel(Control c);

Controls defaultControls();
// The controls a saved game holds (defaults for what it lacks); a malformed entry is logged.
Controls readControls(const frame::CTrackedTable& saved);
// Writes controls into the saved game's "controls" (the defaults remove the field); the next
// save stores it.
void writeControls(frame::CTrackedTable& saved, const Controls& controls);

// What a rebinding did. Controls that can be in use at the same moment (the craft's three and
// pause in a run; confirm and back on the menus) never share a key: taking another's key gives
// it this one's old key in exchange. Keys the window keeps for itself (F11 fullscreen, F12 a
// screenshot) are refused, and so are the keys that move the focus for confirm and back.
struct Rebinding {
  enum class Outcome { Bound, Unchanged, Swapped, Refused };
  Outcome outcome = Outcome::Bound;
  std::optional<Control> other;  // Swapped: the control that took the old key
  std::string why;               // Refused: the reason shown to the player
};
// Binds key (the platform's name, a controller's button when pad) to c in controls, or refuses.
Rebinding rebind(Controls& controls, Control c, bool pad, const std::string& key);

// The controls of the current saved game (read again when it changed).
const Controls& controls();
// Whether the action's key or its controller button went down in this frame.
bool controlPressed(Control c);
bool controlKeyPressed(Control c);
bool controlPadPressed(Control c);

// The keys that move and confirm the GUI's focus with these controls: the arrows, the d-pad and
// the left stick move it; the confirm key, Space (unless bound to another action) and the
// controller's confirm button confirm.
engine::FocusKeys focusKeysFor(const Controls& controls);
// The focus keys of controls(), made anew only when those change (the saved game's field, a
// rebinding); the reference stays valid for the whole program.
const engine::FocusKeys& focusKeys();

// Which of the action's keys a hint shows: the controller's button while a controller is
// connected and the player used it last, the keyboard's key otherwise.
const std::string& hintKey(Control c);

}  // namespace state
