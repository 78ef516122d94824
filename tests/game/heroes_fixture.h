#pragma once
// The booted menu for the hero row, the Doviro offer and the options: taps at GUI points, the
// state, and the figures' positions.

#include <gtest/gtest.h>

#include <string>

#include "booted_fixture.h"
#include "engine/gui/Gui.h"
#include "frame/util.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace heroes_test {

class HeroesGame : public game_test::BootedGame {
 protected:
  // Boots on device and lets the menu's fade-in end.
  void boot(const std::string& device = "iPad") {
    start({device});
    seconds(1.6);
    ASSERT_EQ(state(), "menu");
  }

  // A touch that begins at the GUI point and ends in the next frame; then one more frame, and
  // a pause long enough that the next tap is never taken for a double click.
  void tap(engine::Vec2 gui) {
    BootedGame::tap(gui);
    frames(1);
  }
  void tapThenRest(engine::Vec2 gui) {
    tap(gui);
    seconds(0.4);
  }

  static std::string state() { return state::gamestate().get("state").text(); }
  static double selectedHero() { return state::savedgame().amount("selectedHero"); }
  static frame::Stack states() { return frame::Stack(state::gamestate().table("states")); }
  // World x of figure i (0 Tobbin, 1 Doviro).
  float figureX(std::size_t i) { return controller()->heroFigures.selectableHeros.at(i)->position().x; }
};

// Where a tap hits the hero row's controls on the default (3:4) screen.
inline constexpr engine::Vec2 kRightArrow{300.0f, 0.0f};
inline constexpr engine::Vec2 kLeftArrow{-400.0f, 0.0f};
inline constexpr engine::Vec2 kDoviroBody{50.0f, 100.0f};

}  // namespace heroes_test
