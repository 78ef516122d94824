// The screens of the booted game as the player meets them: which state draws what (found by
// where taps land), the pause screen, the flight HUD's end of a run, the "not enough" dialogs
// and the gem shop's coin exchange.

#include <gtest/gtest.h>

#include "components/menucontroller.h"
#include "entities/gadgetthrust.h"
#include "entities/gadgetturbine.h"
#include "frame/Screen.h"
#include "frame/tabletext.h"
#include "frame/util.h"
#include "screens_fixture.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace {

using screens_test::ScreensGame;

// Puts the game into a state directly, without setState or pushState. The fresh stack matters:
// entries left by an earlier case would otherwise be where a closing dialog returns to.
void enter(const std::string& state) {
  state::gamestate().set("states", frame::createStack().table());
  state::gamestate().set("state", state);
}

// The number of states waiting beneath the current one; 0 means there is nothing to go back to.
std::size_t stackSize() { return frame::Stack(state::gamestate().table("states")).getn(); }

// The middle of the gem shelf, which the pause button overlaps in a run.
engine::Vec2 gemShelf() {
  // Measured from the top right corner of the visible area, so the point follows the screen's
  // size.
  return {static_cast<float>(frame::Screen.max.x) - 80.0f, static_cast<float>(frame::Screen.min.y) + 91.0f};
}

// The same point is tapped in each state, and the state that follows tells which screen took the
// tap. In flight the pause button must win over the shelf it overlaps.
TEST_F(ScreensGame, EachStateAnswersTheTopRightCornerWithItsOwnScreen) {
  startAtMenu();
  const struct {
    const char* state;
    const char* after;
  } cases[] = {
      {"menu", "suggestbuy"},                // the gem shelf
      {"choose_vehicle", "suggestbuy"},      // the gem shelf
      {"flight", "paused"},                  // the pause button
      {"tobbintouched", "tobbintouched"},    // the HUD has no pause button any more
      {"resetingtomenu", "resetingtomenu"},  // only the white fade
      {"message", "message"},                // no buttons
  };
  for (const auto& c : cases) {
    // Also drops what the previous case pushed, such as the shop over the menu.
    enter(c.state);
    // Apart enough that the taps are no double click.
    seconds(0.4);
    const engine::Vec2 at = gemShelf();
    tap(at.x, at.y);
    EXPECT_EQ(state(), c.after) << c.state;
  }
}

TEST_F(ScreensGame, ThePauseScreenResumesOrEndsTheRun) {
  startAtMenu();
  const struct {
    const char* how;
    float x;  // 0: by key
    const char* key;
    const char* after;
  } cases[] = {
      {"play", 124.0f, "", "flight"},
      {"restart", -124.0f, "", "tobbintouched"},
      {"joystick a", 0.0f, "joystick a", "flight"},
      {"joystick b", 0.0f, "joystick b", "tobbintouched"},
  };
  for (const auto& c : cases) {
    enter("flight");
    // Pausing by call keeps this test independent of where the pause button lies.
    controller()->pauseGame();
    ASSERT_EQ(state(), "paused");
    frames(1);
    // An x of 0 marks the rows worked by key; the two buttons lie 124 to either side of the
    // middle.
    if (c.x != 0.0f)
      tap(c.x, 0.0f);
    else
      press(c.key);
    // Ending the run from the pause screen leads to the same state as a touch-down.
    EXPECT_EQ(state(), c.after) << c.how;
  }
}

TEST_F(ScreensGame, TheRunEndsOnceTheCraftsButtonsHaveNoFuelOrNoJointLeft) {
  const struct {
    const char* how;
    bool emptyTanks;
    bool breakJoints;
    const char* after;
  } cases[] = {
      {"intact", false, false, "flight"},
      {"no fuel", true, false, "tobbintouched"},
      {"no joints", false, true, "tobbintouched"},
  };
  for (const auto& c : cases) {
    startAtMenu();
    // Vehicle selection provides a craft with its gadgets, so no whole run has to be started. The
    // assertion below makes sure there are parts to empty or break.
    controller()->startChooseVehicle();
    frames(1);
    frame::CMenuController& menu = *controller();
    ASSERT_FALSE(menu.orderedGadgetList.empty());
    enter("flight");
    // The craft must first survive two frames whole, so that a later end can only come from what
    // the case changes.
    frames(2);
    ASSERT_EQ(state(), "flight") << c.how;
    if (c.emptyTanks) {
      for (const auto& entry : menu.orderedGadgetList) {
        // Fuel is kept separately by the two classes; the casts give null for gadgets of another
        // kind, which are skipped.
        if (auto* rocket = dynamic_cast<entities::CGadgetThrust*>(entry.gadget)) rocket->fuel = 0.0;
        if (auto* turbine = dynamic_cast<entities::CGadgetTurbine*>(entry.gadget)) turbine->fuel = 0.0;
      }
    }
    // The tanks stay full here, so the missing joints alone must end the run.
    if (c.breakJoints) menu.breakJoints();
    frames(1);
    EXPECT_EQ(state(), c.after) << c.how;
    TearDown();
  }
}

TEST_F(ScreensGame, NotEnoughGemsLeadsToTheShopAndEveryCloseGoesBackOneStep) {
  startAtMenu();
  state::savedgame().set("selectedVehicle", 4);  // 30 gems
  // The gems are stored as "continues"; 29 is one short of the price.
  state::savedgame().set("continues", 29);
  controller()->startChooseVehicle();
  frames(1);
  tap(330.0f, static_cast<float>(frame::Screen.max.y) - 102.0f);  // Unlock
  ASSERT_EQ(state(), "nogems");
  // The selection now waits beneath the dialog. The shop adds the dialog itself as a second entry,
  // and each Close takes one off again.
  EXPECT_EQ(stackSize(), 1u);

  // Written as the button's left edge plus 210 to get inside it, here x = -244.
  tap(-454.0f + 210.0f, 235.0f);  // Buy gems
  EXPECT_EQ(state(), "suggestbuy");
  EXPECT_EQ(stackSize(), 2u);
  tap(-470.0f + 210.0f, 395.0f);  // the shop's Close
  EXPECT_EQ(state(), "nogems");
  tap(35.0f + 210.0f, 235.0f);  // Close
  EXPECT_EQ(state(), "choose_vehicle");
  EXPECT_EQ(stackSize(), 0u);
  // Going through the dialogs has cost no gems.
  EXPECT_EQ(state::savedgame().amount("continues"), 29);
}

TEST_F(ScreensGame, NotEnoughCoinsClosesBackToTheSelection) {
  startAtMenu();
  state::savedgame().set("selectedVehicle", 2);  // 500 coins
  controller()->startChooseVehicle();
  frames(1);
  tap(330.0f, static_cast<float>(frame::Screen.max.y) - 102.0f);
  ASSERT_EQ(state(), "nocoins");
  // The controller's b key closes the dialog just as its Close button would.
  press("joystick b");
  EXPECT_EQ(state(), "choose_vehicle");
  EXPECT_EQ(stackSize(), 0u);
}

TEST_F(ScreensGame, TheExchangeTradesGemPriceCoinsForOneGemOnlyWhenTheyReach) {
  startAtMenu();
  // One coin short trades nothing, the exact price leaves 0, and 12000 would pay for two gems but
  // one tap buys only one: 12000 - 5000 = 7000.
  const struct {
    double coins;
    double coinsAfter;
    double gemsAfter;
  } cases[] = {{4999, 4999, 3}, {5000, 0, 4}, {12000, 7000, 4}};
  for (const auto& c : cases) {
    state::savedgame().set("gemPrice", 5000);
    state::savedgame().set("totalCoins", c.coins);
    state::savedgame().set("continues", 3);
    enter("menu");
    // Pushed on top of the menu, as the shop is when opened in play, so it has a state to return
    // to.
    controller()->pushState(state::GameState::suggestBuy);
    frames(1);
    tap(50.0f + 210.0f, -260.0f + 60.0f);  // the exchange row
    EXPECT_EQ(state::savedgame().amount("totalCoins"), c.coinsAfter) << c.coins;
    EXPECT_EQ(state::savedgame().amount("continues"), c.gemsAfter) << c.coins;
    // The shop stays open after a trade and after a refused one.
    EXPECT_EQ(state(), "suggestbuy") << c.coins;
  }
}

TEST_F(ScreensGame, AnExchangeIsSavedAtOnce) {
  startAtMenu();
  state::savedgame().set("gemPrice", 5000);
  state::savedgame().set("totalCoins", 5007);
  state::savedgame().set("continues", 2);
  ASSERT_TRUE(frame::PurchaseFlow::exchangeCoinsForGem());
  // Read from the platform's store and not from the table in memory, which would show the new
  // amounts even if nothing had been saved.
  const std::optional<std::string> stored = platform_->localStore().get("savedgame");
  ASSERT_TRUE(stored);
  const frame::TableReadResult read = frame::stringToTable(*stored);
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_TRUE(read.value.table());
  // 5007 - 5000 = 7 coins are left, and the gems go from 2 to 3.
  EXPECT_EQ(read.value.table()->get("totalCoins").number(), 7);
  EXPECT_EQ(read.value.table()->get("continues").number(), 3);
}

}  // namespace
