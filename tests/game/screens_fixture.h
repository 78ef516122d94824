#pragma once
// The booted game of the economy tests with the player's input at hand: taps at GUI points,
// and swipes, each taking the frames the engine needs to see them.

#include <string>

#include "booted_fixture.h"
#include "engine/gui/Gui.h"
#include "state/gamestate.h"

namespace screens_test {

class ScreensGame : public game_test::BootedGame {
 protected:
  // Boots to the menu and lets its fade-in end.
  void startAtMenu(const game_test::Boot& boot = {}) {
    start(boot);
    seconds(1.6);
    ASSERT_EQ(state(), "menu");
  }

  static std::string state() { return state::gamestate().get("state").text(); }

  using BootedGame::tap;
  // A touch that begins and ends at the GUI point (x, y).
  void tap(float x, float y) { BootedGame::tap({x, y}); }

  // A touch from the GUI point from that moves by (dx, dy) screen pixels before it ends.
  void swipe(engine::Vec2 from, float dx, float dy) {
    const engine::Vec2 start = engine_->gui().guiToScreen(from);
    const engine::Vec2 end = engine_->gui().screenToGui({start.x + dx, start.y + dy});
    touch(platform::TouchPhase::Began, from);
    touch(platform::TouchPhase::Moved, end);
    touch(platform::TouchPhase::Ended, end);
  }
};

}  // namespace screens_test
