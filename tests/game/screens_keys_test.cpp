// The desktop's keys on the screens: Escape backs out of every screen that has a way back,
// pauses and resumes a run and never ends one; the craft's buttons show their keys; a mouse
// held on one button while keys fire the others.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "components/menucontroller.h"
#include "entities/buttonrow.h"
#include "entities/craftcatalogue.h"
#include "entities/gadgetthrust.h"
#include "entities/gadgetturbine.h"
#include "frame/tabletext.h"
#include "run_fixture.h"
#include "state/controls.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace {

using frame::CMenuController;

class KeysGame : public run_test::RunGame {
 protected:
  void startAtMenu() {
    start();
    if (HasFatalFailure()) return;
    seconds(1.6);
    ASSERT_EQ(gameState(), "menu");
  }

  // The names of the key pictures on the craft's buttons, left to right.
  static std::vector<std::string> buttonIcons() {
    std::vector<std::string> icons;
    for (const entities::VehicleOwner::ButtonEntry& entry : controller()->orderedGadgetList)
      icons.push_back(entry.gadget->buttonShader ? entry.gadget->buttonShader->name : "");
    return icons;
  }
};

TEST_F(KeysGame, EscapeBacksOutOfEveryScreenWithAWayBack) {
  const struct {
    const char* screen;
    std::function<void(CMenuController&)> enter;
    const char* after;
  } cases[] = {
      {"main menu: nowhere to go back to", [](CMenuController&) {}, "menu"},
      {"gem shop over the menu", [](CMenuController& c) { c.pushState(state::GameState::suggestBuy); }, "menu"},
      {"vehicle selection", [](CMenuController& c) { c.startChooseVehicle(); }, "resetingtomenu"},
      {"not enough coins",
       [](CMenuController& c) {
         c.startChooseVehicle();
         c.pushState(state::GameState::noCoins);
       },
       "choose_vehicle"},
      {"not enough gems",
       [](CMenuController& c) {
         c.startChooseVehicle();
         c.pushState(state::GameState::noGems);
       },
       "choose_vehicle"},
      {"gem shop over not enough gems",
       [](CMenuController& c) {
         c.startChooseVehicle();
         c.pushState(state::GameState::noGems);
         c.pushState(state::GameState::suggestBuy);
       },
       "nogems"},
      {"options", [](CMenuController& c) { c.showOptions(); }, "resetingtomenu"},
      {"Doviro offer", [](CMenuController&) { state::setState(state::GameState::unlockDoviro); }, "resetingtomenu"},
      {"a message: no buttons", [](CMenuController& c) { c.pushState(state::GameState::message); }, "message"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    startAtMenu();
    if (HasFatalFailure()) return;
    c.enter(*controller());
    frames(2);
    press("escape");
    EXPECT_EQ(gameState(), c.after);
    if (gameState() == "resetingtomenu") {
      seconds(1.0);
      EXPECT_EQ(gameState(), "menu");
    }
    TearDown();
  }
}

// Escape on the options works as Close: the switches reach storage.
TEST_F(KeysGame, EscapeOnTheOptionsSavesAsCloseDoes) {
  startAtMenu();
  controller()->showOptions();
  frames(2);
  state::savedgame().set("musicVolume", 0);
  press("escape");
  const std::optional<std::string> stored = platform_->localStore().get("savedgame");
  ASSERT_TRUE(stored.has_value());
  const frame::TableReadResult read = frame::stringToTable(*stored);
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_TRUE(read.value.table());
  EXPECT_EQ(read.value.table()->get("musicVolume").number(), 0.0);
}

// In a run Escape pauses, and on the pause screen it resumes: pressed over and over it never
// ends the run. The first run's tour pauses the same way.
TEST_F(KeysGame, EscapePausesAndResumesAndNeverEndsTheRun) {
  for (bool tour : {false, true}) {
    SCOPED_TRACE(tour ? "in the tour" : "a plain run");
    start();
    if (HasFatalFailure()) return;
    startRun();
    if (HasFatalFailure()) return;
    state::gamestate().set("tutor", tour);
    for (int i = 0; i < 3; ++i) {
      press("escape");
      EXPECT_EQ(gameState(), "paused");
      press("escape");
      EXPECT_EQ(gameState(), "flight");
    }
    state::gamestate().set("tutor", false);
    EXPECT_EQ(state::savedgame().amount("gamesPlayed"), 0.0) << "no run ended";
    TearDown();
  }
}

// On the pause screen the back key ends the run, but not where it is also the pause key (Escape
// by default on the keyboard): pressing pause again goes back to the run and never ends it.
TEST_F(KeysGame, ThePauseScreensBackKeyEndsTheRunUnlessItIsThePauseKey) {
  const struct {
    const char* name;
    state::Binding back, pause;
    const char* pressed;
    bool ends;
  } cases[] = {
      {"Escape pauses and goes back", {"escape", "joystick b"}, {"escape", "joystick menu 1"}, "escape", false},
      {"the controller's B", {"escape", "joystick b"}, {"escape", "joystick menu 1"}, "joystick b", true},
      {"a back key of its own", {"backspace", "joystick b"}, {"escape", "joystick menu 1"}, "backspace", true},
      {"a back button that also pauses", {"escape", "joystick menu 1"}, {"escape", "joystick menu 1"},
       "joystick menu 1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    if (HasFatalFailure()) return;
    state::Controls controls = state::defaultControls();
    controls[state::Control::Back] = c.back;
    controls[state::Control::Pause] = c.pause;
    state::writeControls(state::savedgame(), controls);
    startRun();
    if (HasFatalFailure()) return;
    controller()->pauseGame();
    frames(2);
    ASSERT_EQ(gameState(), "paused");
    press(c.pressed);
    seconds(2.5);
    EXPECT_EQ(state::savedgame().amount("gamesPlayed"), c.ends ? 1.0 : 0.0);
    TearDown();
  }
}

// The game-over panel goes back to the menu on Escape, as on its back button.
TEST_F(KeysGame, EscapeLeavesTheGameOverPanelForTheMenu) {
  start();
  if (HasFatalFailure()) return;
  startRun();
  if (HasFatalFailure()) return;
  endRunToPanel();
  if (HasFatalFailure()) return;
  press("escape");
  EXPECT_EQ(gameState(), "resetingtomenu");
  seconds(1.0);
  EXPECT_EQ(gameState(), "menu");
}

// The keys that confirm the menu's focus follow the saved game's controls as they change while
// the game runs: the confirm key rebound, Space bound to the craft.
TEST_F(KeysGame, TheFocusIsConfirmedByTheKeysTheControlsHoldNow) {
  const struct {
    const char* name;
    std::function<void(state::Controls&)> change;
    const char* key;
    const char* after;
  } cases[] = {
      {"return, as the defaults have it", [](state::Controls&) {}, "return", "choose_vehicle"},
      {"space, bound to nothing", [](state::Controls&) {}, "space", "choose_vehicle"},
      {"k, the confirm key rebound", [](state::Controls& c) { c[state::Control::Confirm].key = "k"; }, "k",
       "choose_vehicle"},
      {"return, no longer the confirm key", [](state::Controls& c) { c[state::Control::Confirm].key = "k"; },
       "return", "menu"},
      {"space, the craft's left key now", [](state::Controls& c) { c[state::Control::CraftLeft].key = "space"; },
       "space", "menu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startAtMenu();
    if (HasFatalFailure()) return;
    state::Controls controls = state::defaultControls();
    c.change(controls);
    state::writeControls(state::savedgame(), controls);
    frames(2);
    press(c.key);
    frames(1);
    EXPECT_EQ(gameState(), c.after);
    TearDown();
  }
}

// On the desktop the craft's buttons show their keys; with a game controller plugged in (also
// after the menu came up) the controller's buttons.
TEST_F(KeysGame, TheCraftsButtonsShowTheirKeys) {
  for (bool controllerPlugged : {false, true}) {
    SCOPED_TRACE(controllerPlugged ? "with a game controller" : "with the keyboard");
    start();
    if (HasFatalFailure()) return;
    if (controllerPlugged) {
      platform::Event plugged;
      plugged.kind = platform::Event::Kind::ControllerAdded;
      plugged.touchId = 7;
      platform_->pushEvent(plugged);
      frames(1);
    }
    startRun();
    if (HasFatalFailure()) return;
    const std::size_t count = controller()->orderedGadgetList.size();
    ASSERT_TRUE(count == 2 || count == 3) << "the first craft has " << count << " buttons";
    std::vector<std::string> expected;
    for (const entities::ButtonKey& key : entities::buttonRowKeys(count, entities::buttonPositionKeys(state::controls(), controllerPlugged)))
      expected.push_back(key.icon);
    EXPECT_EQ(buttonIcons(), expected);
    TearDown();
  }
}

// A mouse is one finger: it holds one button at a time. Holding a turbine's button with it
// while a rocket's key is pressed fires both.
TEST_F(KeysGame, AMouseHoldsATurbineWhileAKeyLightsARocket) {
  for (int craft = 1; craft <= entities::vehicleCount; ++craft) {
    start();
    if (HasFatalFailure()) return;
    startRun(craft);
    if (HasFatalFailure()) return;
    entities::CGadgetTurbine* turbine = nullptr;
    entities::CGadgetThrust* rocket = nullptr;
    for (const entities::VehicleOwner::ButtonEntry& entry : controller()->orderedGadgetList) {
      if (auto* t = dynamic_cast<entities::CGadgetTurbine*>(entry.gadget); t && !turbine) turbine = t;
      if (auto* r = dynamic_cast<entities::CGadgetThrust*>(entry.gadget); r && !rocket && !r->buttonHardware.empty())
        rocket = r;
    }
    if (!turbine || !rocket) {
      TearDown();
      continue;
    }
    SCOPED_TRACE(entities::vehicleInfo(craft).desc);
    const float half = turbine->buttonSize / 2.0f;
    const engine::Vec2 onTurbine{turbine->buttonX + half, turbine->buttonY + half};
    touch(platform::TouchPhase::Began, onTurbine);
    frames(2);
    EXPECT_EQ(turbine->state, entities::ChargedState::on) << "the held mouse runs the turbine";
    press(rocket->buttonHardware);
    frames(2);
    EXPECT_NE(rocket->state, entities::BurnState::off) << "the key lights the rocket meanwhile";
    EXPECT_EQ(turbine->state, entities::ChargedState::on) << "the turbine runs on";
    touch(platform::TouchPhase::Ended, onTurbine);
    frames(2);
    EXPECT_NE(turbine->state, entities::ChargedState::on) << "let go, the turbine stops";
    return;
  }
  FAIL() << "no craft has both a turbine and a rocket";
}

}  // namespace
