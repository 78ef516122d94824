#pragma once
// The desktop's display of a game-service board: a screen over the game, in its style, with the
// best ten runs (place, score, craft, hero, date) and the place of the player's last run, closed
// by its back button, Escape or "joystick b". While it shows the screens beneath take no input.
// Main thread only.

#include <cstdint>
#include <string>

#include "engine/gui/ButtonTracker.h"

namespace services {

class BoardScreen {
 public:
  static constexpr int kRows = 10;

  // Shows the board with that service identifier.
  void open(const std::string& identifier);
  void close();
  bool showing() const { return !identifier_.empty(); }
  const std::string& identifier() const { return identifier_; }

  // The screen of one frame. Inside onRenderGUI; true while it shows.
  bool draw();
  // The back button's place on a screen whose bottom left corner is (left, bottom), GUI units.
  static engine::GuiRect backButtonRect(float left, float bottom);
  // A submission time (seconds since 1970, UTC) as the board writes it: year-month-day.
  static std::string dateText(long long seconds);

 private:
  std::string identifier_;
  std::uint64_t openedInFrame_ = 0;
};

BoardScreen& boardScreen();

}  // namespace services
