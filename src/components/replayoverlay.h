#pragma once
// The playback overlay: a band over the top of the screen while a recorded run plays, with the
// craft, the score, a progress bar, pause, the speeds 1x, 2x and 4x, and the way back. It lies
// over the run's HUD where its pause button and counters stand (a replay takes no taps of its
// own) and is opaque, so that drawing it again over a held picture changes nothing.
//
// It answers the player's real touches, keys and pad, which never reach the replayed world.
// Main thread only; draw inside the GUI pass only.

#include <string>

#include "engine/gui/ButtonTracker.h"
#include "platform/Platform.h"

namespace frame {

class ReplayOverlay {
 public:
  struct View {
    std::string craft;
    int score = 0;
    double progress = 0.0;  // 0..1 of the flight
    bool paused = false;
    int speed = 1;
  };
  enum class Action { None, Quit, TogglePause, Speed1, Speed2, Speed4 };

  // Where its controls stand on a screen from min to max (GUI units).
  struct Layout {
    engine::GuiRect band, quit, pause, speeds[3], bar;
  };
  static Layout layout(float minX, float minY, float maxX);

  // The action of one of the player's events: a tap ending on a control (screen pixels),
  // Escape or the pad's B to quit, space or the pad's A to pause, the keys 1, 2 and 4.
  Action take(const platform::Event& event) const;
  void draw(const View& view) const;
};

}  // namespace frame
