// The game controller on the real menu scene: the game boots headless in this process, the
// menu's controller is driven directly and its fields, the game state and the scene are read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "booted_fixture.h"
#include "case_name.h"
#include "frame/GUIButton.h"
#include "components/menucontroller.h"
#include "components/mainmenuscreen.h"
#include "frame/Screen.h"
#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "app/boot.h"
#include "frame/core.h"
#include "frame/fonts.h"
#include "frame/systemevents.h"
#include "frame/util.h"
#include "platform/Log.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace {

using frame::CMenuController;

// The cases below fill this by position, as in {768, 1024, "iPad", true}, so the field order is
// part of their meaning and a new field belongs at the end. The defaults give a portrait 4:3
// tablet without a keyboard.
struct Boot {
  int width = 768;
  int height = 1024;
  std::string device = "iPad";
  bool keyboard = false;  // the phones' own rules; the desktop game has one
};

// Nothing is booted until a test calls start() itself, because size, device and keyboard differ
// from case to case.
class MenuGame : public game_test::BootedGame {
 protected:
  // Only these four settings are passed on; whatever else the base's Boot holds keeps its own
  // default.
  void start(const Boot& boot = {}) {
    game_test::Boot booted;
    booted.device = boot.device;
    booted.width = boot.width;
    booted.height = boot.height;
    booted.keyboard = boot.keyboard;
    // Qualified because this class's start hides the base's method of the same name.
    BootedGame::start(booted);
  }

  static std::string state() { return state::gamestate().get("state").text(); }
  // Counts the states waiting beneath the current one, which is held in "state" and not counted: a
  // plain menu gives 0, a dialog over it gives 1.
  static std::size_t stackSize() { return frame::Stack(state::gamestate().table("states")).getn(); }
  // Matches a whole line, so the tab between a tag and its text has to be in the argument.
  static bool logged(const std::string& line) {
    const auto& lines = platform::recentLogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Null when the scene has no object of that name; the Scoreloop test relies on this to show
  // absence.
  static engine::SceneObject* find(const std::string& name) { return frame::core::root()->find(name); }
};

TEST_F(MenuGame, SceneEntryPutsUpTheMenu) {
  start();
  CMenuController* c = controller();
  EXPECT_EQ(state(), "menu");
  EXPECT_EQ(frame::globalMenuController, c);
  EXPECT_EQ(stackSize(), 0u);
  ASSERT_TRUE(c->camera);
  EXPECT_EQ(c->camera->name(), "My camera");
  EXPECT_EQ(engine_->scene().activeCamera(), c->camera->get<engine::Camera>());
  EXPECT_FLOAT_EQ(c->camera->position().z, 1600.0f);
  ASSERT_TRUE(c->backgroundObject);
  EXPECT_TRUE(c->backgroundObject->ignoreParentOrientation());
  // Physics stays enabled on the menu, so it is the zero gravity checked here that keeps the
  // simulation from pulling things down.
  EXPECT_EQ(engine_->physics().gravity().y, 0.0f);
  EXPECT_TRUE(engine_->physics().enabled());
  EXPECT_TRUE(logged("ANALYTICS\tMain menu"));
  // A fresh saved game: Tobbin free, Doviro locked.
  const frame::TablePtr locks = state::savedgame().table("heroLocked");
  // Stops the test before the reads below would go through a null table.
  ASSERT_TRUE(locks);
  EXPECT_EQ(locks->get(1), frame::Value(false));
  EXPECT_EQ(locks->get(2), frame::Value(true));
  // Every unconditional shader of the table is loaded; the controller hints need a controller.
  EXPECT_TRUE(c->white && c->mainMenu().playSkin() && c->cloudShader);
  EXPECT_FALSE(c->keyHints.aButtonShader);
  // Set on entry and cleared again when the scene is left, which
  // LeavingTheSceneUnpublishesTheController checks.
  EXPECT_TRUE(static_cast<bool>(engine_->physics().postSolveHook));
}

// The end is compared exactly: after 1.6 seconds the fade must have landed on 0, not merely come
// close to it. Other tests wait the same time before they look at a fade of their own.
TEST_F(MenuGame, TheMenuFadesInFromWhite) {
  start();
  CMenuController* c = controller();
  EXPECT_GT(c->whiteFade().level, 0.5f);
  seconds(1.6);
  EXPECT_EQ(c->whiteFade().level, 0.0f);
}

// The boot settings come first, then what the layout must make of them. The aspect is the layout's
// height over width, which need not be the quotient of the window's own sides.
struct ScreenCase {
  Boot boot;
  double aspect;
  float cameraZ;
  float heroRowY;
  float arrowSize;
  bool title;
  bool keyHints;
};

class MenuScreens : public MenuGame, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(MenuScreens, LayoutFollowsTheAspect) {
  const ScreenCase& p = GetParam();
  start(p.boot);
  CMenuController* c = controller();
  EXPECT_NEAR(frame::Screen.layoutHeightOverWidth(), p.aspect, 1e-6);
  EXPECT_FLOAT_EQ(c->camera->position().z, p.cameraZ);
  EXPECT_FLOAT_EQ(c->mainMenu().heroRowY(), p.heroRowY);
  EXPECT_FLOAT_EQ(c->mainMenu().arrowSize(), p.arrowSize);
  // A square layout has no title object at all, so presence is tested by pointer; the hint shaders
  // below work the same way.
  EXPECT_EQ(c->mainMenu().title() != nullptr, p.title);
  EXPECT_EQ(c->keyHints.qButtonShader != nullptr, p.keyHints);
  EXPECT_EQ(c->keyHints.pButtonShader != nullptr, p.keyHints);
}

// Two layouts are expected: a tall one with the camera at 1600 and a title, and a square one with
// the camera at 1000 and none. 768x800 is about 1.04 but must be laid out as exactly 1.0. Key
// hints come with a keyboard on either layout, and on the square BB10 Phone even without the flag,
// but not on the tall one.
INSTANTIATE_TEST_SUITE_P(
    Screens, MenuScreens,
    ::testing::Values(ScreenCase{{768, 1024, "iPad"}, 1024.0 / 768.0, 1600.0f, 80.0f, 232.0f, true, false},
                      ScreenCase{{1000, 1000, "iPad"}, 1.0, 1000.0f, -80.0f, 200.0f, false, false},
                      ScreenCase{{768, 800, "Android"}, 1.0, 1000.0f, -80.0f, 200.0f, false, false},
                      ScreenCase{{720, 720, "BB10 Phone"}, 1.0, 1000.0f, -80.0f, 200.0f, false, true},
                      ScreenCase{{720, 1280, "BB10 Phone"}, 1280.0 / 720.0, 1600.0f, 80.0f, 232.0f, true, false},
                      // The desktop: a keyboard on any screen.
                      ScreenCase{{768, 1024, "iPad", true}, 1024.0 / 768.0, 1600.0f, 80.0f, 232.0f, true, true},
                      ScreenCase{{1000, 1000, "iPad", true}, 1.0, 1000.0f, -80.0f, 200.0f, false, true}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) {
      const Boot& b = info.param.boot;
      // Test names must be unique within a suite. The first case becomes "768x1024IPad", and the
      // suffix sets the same screen with a keyboard apart from it.
      return std::to_string(b.width) + "x" + std::to_string(b.height) + game_test::caseName(b.device) +
             (b.keyboard ? "Keyboard" : "");
    });

struct DeviceCase {
  const char* device;
  bool scoreloop;
};

class MenuDevices : public MenuGame, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(MenuDevices, ScoreloopButtonOnlyOnBlackBerry) {
  start({768, 1024, GetParam().device});
  EXPECT_EQ(find("ScoreloopButton") != nullptr, GetParam().scoreloop);
  const std::vector<frame::CGUIButton*> buttons = frame::getButtons();
  // An assertion rather than an expectation, since the indexing below needs at least four buttons.
  // Leaderboards stay first and options fourth on every device, so the extra button must not shift
  // them.
  ASSERT_EQ(buttons.size(), GetParam().scoreloop ? 5u : 4u);
  EXPECT_EQ(buttons[0]->object()->name(), "leaderboards");
  EXPECT_EQ(buttons[3]->object()->name(), "OptionsButton");
}

INSTANTIATE_TEST_SUITE_P(Devices, MenuDevices,
                         ::testing::Values(DeviceCase{"iPad", false}, DeviceCase{"iPhone", false},
                                           DeviceCase{"Android", false}, DeviceCase{"BB10 Phone", true},
                                           DeviceCase{"Playbook", true}),
                         [](const ::testing::TestParamInfo<DeviceCase>& info) { return game_test::caseName(info.param.device); });

// Each push puts the current state on the stack: menu, then suggestbuy, lie beneath message, which
// makes 2. The pops bring them back in reverse order.
TEST_F(MenuGame, DialogStatesPushAndPop) {
  start();
  CMenuController* c = controller();
  c->pushState(state::GameState::suggestBuy);
  c->pushState(state::GameState::message);
  EXPECT_EQ(state(), "message");
  EXPECT_EQ(stackSize(), 2u);
  c->popState();
  EXPECT_EQ(state(), "suggestbuy");
  c->popState();
  EXPECT_EQ(state(), "menu");
  EXPECT_EQ(stackSize(), 0u);
  // An empty stack yields no state at all, and no screen draws.
  c->popState();
  EXPECT_TRUE(state::gamestate().getTable()->get("state").isNil());
  frames(1);
}

TEST_F(MenuGame, PauseOnlyInFlightResumeOnlyWhenPaused) {
  start();
  CMenuController* c = controller();
  for (const char* other : {"menu", "choose_vehicle", "gameover", "tobbintouched", "message"}) {
    // Written straight into the table, so that only pauseGame and resumeGame act on the state.
    // Both must leave it, and the running physics, untouched.
    state::gamestate().set("state", other);
    c->pauseGame();
    EXPECT_EQ(state(), other);
    c->resumeGame();
    EXPECT_EQ(state(), other);
    EXPECT_TRUE(engine_->physics().enabled());
  }
  state::setState(state::GameState::flight);
  // The platform's become-active event pauses a run.
  frame::raiseSystemEvent("become_active");
  EXPECT_EQ(state(), "paused");
  EXPECT_FALSE(engine_->physics().enabled());
  // A second pause must change nothing; if it stored "paused" as the state to return to, the
  // single resume below would not reach flight.
  c->pauseGame();
  EXPECT_EQ(state(), "paused");
  c->resumeGame();
  EXPECT_EQ(state(), "flight");
  EXPECT_TRUE(engine_->physics().enabled());
}

// The checks follow one timeline from the reset: at 0.2 seconds the screen is still whitening, by
// 0.35 the menu is back with score and gems cleared, by 0.65 the white is nearly gone and the
// buttons are active, by 0.95 they are nearly opaque, and at 1.05 all values are exact.
TEST_F(MenuGame, ResetGameToMenuGoesThroughTheWhiteFade) {
  start();
  // Lets the fade of the boot finish first, so the white measured later can only come from the
  // reset.
  seconds(1.6);
  CMenuController* c = controller();
  // Switched off and made invisible by hand, so that finding them active and opaque later proves
  // the reset restored them.
  for (frame::CGUIButton* b : frame::getButtons()) {
    b->active = false;
    b->alpha = 0.0f;
  }
  state::setState(state::GameState::gameOver);
  state::gamestate().set("score", 12);
  c->gemTaken = 3;
  c->resetGameToMenu();
  EXPECT_EQ(state(), "resetingtomenu");
  seconds(0.2);
  EXPECT_EQ(state(), "resetingtomenu");
  EXPECT_GT(c->whiteFade().level, 0.5f);
  seconds(0.15);
  EXPECT_EQ(state(), "menu");
  EXPECT_EQ(c->gemTaken, 0);
  EXPECT_EQ(state::gamestate().amount("score"), 0.0);
  // Actions settle a couple of frames after their nominal end.
  seconds(0.3);
  EXPECT_LT(c->whiteFade().level, 0.01f);
  for (frame::CGUIButton* b : frame::getButtons()) EXPECT_TRUE(b->active);
  seconds(0.3);
  for (frame::CGUIButton* b : frame::getButtons()) EXPECT_NEAR(b->alpha, 1.0f, 0.01f);
  seconds(0.1);
  EXPECT_EQ(c->whiteFade().level, 0.0f);
  for (frame::CGUIButton* b : frame::getButtons()) EXPECT_EQ(b->alpha, 1.0f);
  EXPECT_EQ(stackSize(), 0u);
}

TEST_F(MenuGame, LeavingTheSceneUnpublishesTheController) {
  start();
  // The log line, the global pointer and the physics hook are checked before any further frame
  // runs, so leaving must take effect within this call.
  frame::core::unloadScene();
  EXPECT_TRUE(logged("MENU LEAVE SCREEN"));
  EXPECT_EQ(frame::globalMenuController, nullptr);
  EXPECT_FALSE(static_cast<bool>(engine_->physics().postSolveHook));
  // The scene's objects go at the end of the frame; platform events then find no controller.
  EXPECT_EQ(controller(), nullptr);
  frames(2);
  // There is nothing to expect here: the test passes if both events return without a controller to
  // handle them.
  frame::raiseSystemEvent("become_active");
  frame::raiseSystemEvent("resign_active");
}

TEST_F(MenuGame, TanksAreFullOnlyWhenMaxFillIsTheConstantCount) {
  start();
  CMenuController* c = controller();
  // The tank already holds 10, yet the time until full is negative while gasMaxFill is 5; it
  // becomes 0 once gasMaxFill is 10 as well.
  EXPECT_EQ(CMenuController::getGas(), 10.0);
  EXPECT_LT(c->timeUntilFull(), 0.0);  // gasMaxFill 5 of a new saved game
  state::savedgame().set("gasMaxFill", 10);
  EXPECT_EQ(c->timeUntilFull(), 0.0);
  // One below the full count, so that adding one must bring the saved amount to exactly 10.
  CMenuController::setGas(9);
  CMenuController::addOneGas();
  EXPECT_EQ(state::savedgame().amount("gas"), 10.0);
}

// Every text pushes its font scale and pops it: whatever screen is up, the game font is back at
// scale 1 once the controller has drawn, for what draws after it (the scene's own buttons draw
// their labels at the font's scale). A scale set by hand and left would show here.
TEST_F(MenuGame, EveryScreenLeavesTheGameFontAtScaleOne) {
  start();
  ASSERT_NE(frame::gameFontNS, nullptr);
  float worst = 1.0f;
  hook().draw = [&] {
    // Keeps the latest scale that differed from 1, not the one furthest from it; any such value
    // fails the check.
    if (frame::gameFontNS->scale() != 1.0f) worst = frame::gameFontNS->scale();
  };
  using state::GameState;
  // The screens are entered one after another in a single boot, without going back to the menu in
  // between, so a pushed dialog opens over whatever the case before it left. Reordering the cases
  // changes what lies beneath.
  const struct {
    const char* screen;
    std::function<void(CMenuController&)> enter;
  } cases[] = {
      {"main menu", [](CMenuController&) {}},
      {"vehicle selection", [](CMenuController& c) { c.startChooseVehicle(); }},
      {"not enough coins", [](CMenuController& c) { c.pushState(GameState::noCoins); }},
      {"gem shop", [](CMenuController& c) { c.pushState(GameState::suggestBuy); }},
      {"options", [](CMenuController& c) { c.showOptions(); }},
      {"Doviro offer", [](CMenuController&) { state::setState(GameState::unlockDoviro); }},
      {"replay gallery", [](CMenuController& c) { c.openGallery(); }},
      {"game over", [](CMenuController&) { state::setState(GameState::gameOver); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    c.enter(*controller());
    // Cleared for each screen, so that a wrong scale is reported under the name in the trace and
    // not carried into the next case.
    worst = 1.0f;
    frames(3);
    EXPECT_FLOAT_EQ(worst, 1.0f);
  }
}

}  // namespace
