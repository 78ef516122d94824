#pragma once
// The keyboard and game-controller focus over a frame's buttons. Every button the GUI draws in a
// frame joins the ring in drawing order, unless its screen leaves it out; one of them may be the
// screen's main action, where the focus starts. The ring works a frame behind: the moves and the
// confirmation of frame N act on the buttons of frame N - 1, which a screen draws again in the
// same order in frame N, so the focused button of N is the one at the same place in the order.
// The focus goes back to the main action (the first button without one) when the screen changes:
// another screen name, or another number of buttons. Pure logic: the GUI feeds it.

#include <string>
#include <vector>

#include "engine/gui/ButtonTracker.h"

namespace engine {

// How a button takes part in the ring.
enum class Focus {
  Normal,  // in the ring
  Main,    // in the ring, and the focus starts on it
  Skip,    // not in the ring: hidden buttons, buttons that a screen serves with keys of its own
};

enum class FocusMove { None, Up, Down, Left, Right };

// The keys that move and confirm the focus of the GUI's buttons (FocusRing), by the platform's
// key names. Of the confirm keys, those of a game controller give way to its pointer while the
// player aims with it.
struct FocusKeys {
  std::vector<std::string> up{"up", "joystick up", "joystick stick up"};
  std::vector<std::string> down{"down", "joystick down", "joystick stick down"};
  std::vector<std::string> left{"left", "joystick left", "joystick stick left"};
  std::vector<std::string> right{"right", "joystick right", "joystick stick right"};
  std::vector<std::string> confirm{"return", "space", "joystick a"};
};

class FocusRing {
 public:
  // A button's place in this frame's ring.
  struct Answer {
    bool focused = false;    // draw the focus on it
    bool confirmed = false;  // the confirm key chose it: it acts as clicked
  };

  // Starts a frame: moves the focus over the last frame's buttons and takes the confirmation.
  // Returns whether the confirmation found a button (the caller then keeps the key from others).
  bool beginFrame(FocusMove move, bool confirm);
  // Adds a button of this frame (GUI units); Skip answers nothing and is not counted.
  Answer add(const GuiRect& rect, Focus role);
  // Names the screen drawn in this frame (any text; the same text frame after frame).
  void setScreen(const std::string& screen) { screen_ = screen; }
  // Ends the frame: this frame's buttons become those the next frame's keys act on.
  void endFrame();

  // Whether a button of the last frame holds the focus (there is something to confirm).
  bool hasFocus() const { return focus_ >= 0 && focus_ < static_cast<int>(last_.size()); }
  // The focused button's rectangle in the last frame; only while hasFocus().
  const GuiRect& focusedRect() const { return last_[static_cast<std::size_t>(focus_)].rect; }
  // The place of the focused button in the order, or -1.
  int focusIndex() const { return hasFocus() ? focus_ : -1; }
  // Frames since the focus last moved or was placed (a pointer can tell whether the player aims
  // with it since).
  int framesSinceMove() const { return framesSinceMove_; }

 private:
  struct Entry {
    GuiRect rect;
    Focus role = Focus::Normal;
  };
  static int mainAction(const std::vector<Entry>& entries);
  // The nearest button of entries from entries[from] in the direction, or from when none lies there.
  static int neighbour(const std::vector<Entry>& entries, int from, FocusMove move);

  std::vector<Entry> last_;     // the buttons of the last frame, in order
  std::vector<Entry> current_;  // those of this frame so far
  std::string screen_;
  std::string lastScreen_;
  int focus_ = -1;         // place in last_ (and in current_ when the screen stays)
  int confirmed_ = -1;     // place in this frame's order that the confirmation chose
  int framesSinceMove_ = 0;
};

}  // namespace engine
