// The text bubble and the guided tour of a first run, on the real game booted headless.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frame/GUIButton.h"
#include "components/menucontroller.h"
#include "components/textbubble.h"
#include "booted_fixture.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "entities/craftcatalogue.h"
#include "frame/Screen.h"
#include "frame/core.h"
#include "frame/mthread.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace {

using frame::CTextBubble;
using frame::TextBubbleOptions;

// Every test calls boot or flyCraftOne first, then drives the game by touches, keys and frames.
// Bubbles made by the tour are found among the scene root's children, as the tour hands out no
// pointers to them.
class Tutorial : public game_test::BootedGame {
 protected:
  // The defaults are static and the tour changes them for later bubbles, so they are reset before
  // and after each test; otherwise a finished tour would alter the sizes the next test expects.
  void SetUp() override { CTextBubble::defaults = {}; }
  void TearDown() override {
    CTextBubble::defaults = {};
    BootedGame::TearDown();
  }

  // The game at its menu, with the menu's scene buttons out of the way of the taps.
  void boot(const game_test::Boot& how = {}) {
    start(how);
    for (frame::CGUIButton* button : frame::getButtons()) button->active = false;
  }

  // Craft 1 in flight under gravity, the tour not started yet. A first run flies without
  // gravity until the tour is over.
  void flyCraftOne(engine::Vec2 gravity = {0.0f, 0.0f}) {
    boot();
    controller()->editorVehicleDoLoad(entities::supportedVehicle(1));
    ASSERT_NE(controller()->tobbin, nullptr);
    // The tour test takes the first two parts as the left and right rockets through partPosition.
    ASSERT_GE(controller()->orderedGadgetList.size(), 2u);
    state::setState(state::GameState::flight);
    // Set after the craft is loaded and the state changed, so that the test's own gravity is what
    // the tour finds.
    engine_->physics().setGravity(gravity);
    frames(1);
  }

  // A touch that begins and ends on the left of the screen, away from every button.
  void tap() {
    engine::Input::sendTouch(5, platform::TouchPhase::Began, 40.0f, 300.0f);
    frames(1);
    // A frame has run since the touch began, so begin and end are seen separately; the two frames
    // after it give the bubble time to react.
    engine::Input::sendTouch(5, platform::TouchPhase::Ended, 40.0f, 300.0f);
    frames(2);
  }
  void press(const std::string& key) {
    platform::Event down;
    down.kind = platform::Event::Kind::KeyDown;
    down.name = key;
    platform_->pushEvent(down);
    frames(1);
    platform::Event up = down;
    up.kind = platform::Event::Kind::KeyUp;
    platform_->pushEvent(up);
    frames(1);
  }
  void connectController() {
    platform::Event e;
    e.kind = platform::Event::Kind::ControllerAdded;
    e.touchId = 1000;
    platform_->pushEvent(e);
    frames(1);
  }

  // The bubbles in the scene that show (started, not removed), oldest first.
  static std::vector<CTextBubble*> showing() {
    // visible goes false as soon as a bubble is finished, while it still fades, so a fading bubble
    // isn't listed.
    std::vector<CTextBubble*> out;
    for (const engine::ObjectPtr& child : frame::core::root()->children())
      if (auto* bubble = child->get<CTextBubble>(); bubble && child->inScene() && bubble->visible)
        out.push_back(bubble);
    return out;
  }
  static CTextBubble* current() {
    const std::vector<CTextBubble*> all = showing();
    return all.empty() ? nullptr : all.back();
  }
  // Runs frames until pred holds, at most seconds of world time; whether it held.
  bool runUntil(const std::function<bool()>& pred, double seconds) {
    // A step is 1/60 s, so 3 seconds are 180 rounds. pred is asked before each frame, so a
    // condition that already holds costs no frame, and once more after the last.
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
      if (pred()) return true;
      frames(1);
    }
    return pred();
  }
  // Taps until the tour is over (at most 90 s); whether it ended.
  bool tapThroughTheTour() {
    // The condition itself taps and so runs three frames when the tour is still on, on top of
    // runUntil's one; the tour's end is checked before each tap.
    return runUntil(
        [&] {
          if (!state::gamestate().get("tutor").truthy()) return true;
          tap();
          return false;
        },
        90.0);
  }
  bool bubbleSays(const std::string& text, double seconds = 20.0) {
    // Compares the whole text, not the part typed so far, so this holds as soon as the bubble is
    // the newest one showing. The test can then tap or wait while it still types.
    return runUntil([&] { return current() && current()->text == text; }, seconds);
  }

  engine::Vec2 gui(engine::Vec3 world) const {
    // Projects through the camera as it stands at this moment: a result taken before a camera move
    // is stale after it and must be asked for again.
    return controller()->camera->get<engine::Camera>()->worldToGui(world);
  }
  engine::Vec3 partPosition(std::size_t button) const {
    return controller()->orderedGadgetList[button].gadget->getSceneObject()->worldPosition();
  }
};

void expectNear(engine::Vec2 actual, engine::Vec2 expected, const char* where) {
  EXPECT_NEAR(actual.x, expected.x, 0.5f) << where;
  EXPECT_NEAR(actual.y, expected.y, 0.5f) << where;
}

// The text box is the bubble shrunk by the margin on each side and moved up by 16. For the
// defaults that is x 64, y 32 - 16 = 16, width 512 - 128 = 384, height 128 - 64 = 64. An option
// left unset takes the class default.
TEST_F(Tutorial, BubbleFallsBackToTheClassDefaultsAndLaysOutItsTextInsideTheMargins) {
  boot();
  struct Case {
    const char* name;
    std::function<void(TextBubbleOptions&)> set;
    engine::GuiRect bubble;  // x, y, width, height
    engine::Vec2 margin;
  };
  const Case cases[] = {
      {"defaults", [](TextBubbleOptions&) {}, {0, 0, 512, 128}, {64, 32}},
      {"placed", [](TextBubbleOptions& o) { o.x = -300; o.y = 120; }, {-300, 120, 512, 128}, {64, 32}},
      {"own size and margin",
       [](TextBubbleOptions& o) {
         o.width = 600;
         o.height = 200;
         o.margin = engine::Vec2{10, 20};
       },
       {0, 0, 600, 200},
       {10, 20}},
  };
  for (const Case& c : cases) {
    TextBubbleOptions options;
    c.set(options);
    const CTextBubble* bubble = CTextBubble::create(options);
    const engine::GuiRect box = bubble->textBox();
    EXPECT_FLOAT_EQ(box.x, c.bubble.x + c.margin.x) << c.name;
    EXPECT_FLOAT_EQ(box.y, c.bubble.y + c.margin.y - 16.0f) << c.name;
    EXPECT_FLOAT_EQ(box.width, c.bubble.width - 2.0f * c.margin.x) << c.name;
    EXPECT_FLOAT_EQ(box.height, c.bubble.height - 2.0f * c.margin.y) << c.name;
    const engine::GuiRect band = bubble->tapBand();
    EXPECT_FLOAT_EQ(band.y, c.bubble.y + c.bubble.height) << c.name << ": the prompt shows under the bubble";
    EXPECT_FLOAT_EQ(band.width, c.bubble.width) << c.name;
    EXPECT_EQ(bubble->text, "No text") << c.name;
    EXPECT_EQ(bubble->align, "left") << c.name;
    EXPECT_EQ(bubble->valign, "middle") << c.name;
    EXPECT_FLOAT_EQ(bubble->scale, 1.0f) << c.name;
  }
}

TEST_F(Tutorial, BubblesAreNamedByARunningCountAndStandWhereTheyAreAsked) {
  boot();
  // The count is static and may have moved before this point, so the names are checked from its
  // present value.
  const int first = CTextBubble::bubbleCount;
  TextBubbleOptions options;
  options.x = -100;
  options.y = 40;
  const CTextBubble* a = CTextBubble::create(options);
  const CTextBubble* b = CTextBubble::create();
  EXPECT_EQ(a->object()->name(), "textbubble" + std::to_string(first));
  EXPECT_EQ(b->object()->name(), "textbubble" + std::to_string(first + 1));
  EXPECT_EQ(a->object()->parent(), frame::core::root().get());
  EXPECT_TRUE(a->inScene());
  EXPECT_FLOAT_EQ(a->object()->position().x, -100.0f);
  EXPECT_FLOAT_EQ(a->object()->position().y, 40.0f);
  EXPECT_EQ(a->getName(), "CTextBubble");
  EXPECT_EQ(a->className(), "CTextBubble");
}

TEST_F(Tutorial, TextTypesOutAndCatchesUpWhenCharactersComeFasterThanFrames) {
  boot();
  struct Case {
    const char* name;
    double rate;
    std::size_t firstStep;  // characters after the first step
    std::size_t fewestPerStep;
  };
  // A 60th of a second per frame: at 1/30 s a character, a step a frame or two; at 1/240 s
  // several characters come in each frame.
  const Case cases[] = {{"a character per step", 1.0 / 30.0, 2, 1}, {"many per frame", 1.0 / 240.0, 2, 4}};
  for (const Case& c : cases) {
    TextBubbleOptions options;
    options.rate = c.rate;
    options.text = "The left button fires the left rocket";
    CTextBubble* bubble = CTextBubble::create(options);
    bubble->start();
    ASSERT_TRUE(runUntil([&] { return !bubble->visibleText.empty(); }, 1.0)) << c.name;
    EXPECT_EQ(bubble->visibleText, "Th") << c.name << ": the first step shows two characters";
    std::vector<std::size_t> lengths{bubble->visibleText.size()};
    while (lengths.back() < options.text.size() && lengths.size() < 200) {
      frames(1);
      const std::string& shown = bubble->visibleText;
      EXPECT_EQ(options.text.compare(0, shown.size(), shown), 0) << c.name << ": a prefix of the text";
      if (shown.size() != lengths.back()) lengths.push_back(shown.size());
    }
    EXPECT_EQ(bubble->visibleText, options.text) << c.name;
    // The last step is left out, as it shows whatever remains: of 37 characters 35 follow the
    // first two, and at four a step three are left for the end.
    for (std::size_t i = 1; i + 1 < lengths.size(); ++i)
      EXPECT_GE(lengths[i] - lengths[i - 1], c.fewestPerStep) << c.name << " at step " << i;
    EXPECT_TRUE(bubble->visible) << c.name;
  }
}

TEST_F(Tutorial, TapShowsTheWholeTextThenASecondTapFinishesAndTheBubbleGoes) {
  boot();
  TextBubbleOptions options;
  options.text = "Try to balance the craft by firing the rockets appropriately";
  options.waitTouch = true;
  CTextBubble* bubble = CTextBubble::create(options);
  // Keeps the scene object alive past its own removal, so that the bubble can still be read and
  // destroyed() asked at the end.
  const engine::ObjectPtr keep = bubble->object()->shared();
  // The signals are taken from start because the bubble clears its finish member once it is
  // raised. Both handlers are set before the next frame runs, so that neither signal is missed.
  const CTextBubble::Signals signals = bubble->start();
  bool fullText = false, finished = false;
  frame::mthread().doOn(*signals.fullText, [&] { fullText = true; });
  frame::mthread().doOn(*signals.finish, [&] { finished = true; });
  frames(6);
  ASSERT_LT(bubble->visibleText.size(), options.text.size());
  EXPECT_FALSE(bubble->renderTap);

  tap();
  EXPECT_EQ(bubble->visibleText, options.text);
  EXPECT_TRUE(fullText);
  EXPECT_TRUE(bubble->renderTap) << "waits for the next tap, showing the prompt";
  // A whole second without a touch shows that the full text doesn't finish the bubble by itself;
  // it takes the second tap.
  seconds(1.0);
  EXPECT_FALSE(finished) << "a tap while typing only completes the text";

  tap();
  EXPECT_TRUE(finished);
  EXPECT_FALSE(bubble->renderTap);
  EXPECT_EQ(bubble->finish, nullptr) << "finish is cleared once raised";
  // visible drops at once, while backAlpha still needs time to reach 0, hence the wait below.
  EXPECT_FALSE(bubble->visible);
  seconds(0.3);
  EXPECT_FLOAT_EQ(bubble->backAlpha, 0.0f) << "faded out";
  EXPECT_TRUE(keep->destroyed()) << "the bubble removes itself unless told not to";
}

TEST_F(Tutorial, TheControllersAKeyTapsAndItsButtonIsThePrompt) {
  boot();
  connectController();
  TextBubbleOptions options;
  options.text = "Hi";
  options.waitTouch = true;
  // Without this the bubble would remove itself after finishing, and the checks below read it
  // after that.
  options.noRemove = true;
  CTextBubble* bubble = CTextBubble::create(options);
  bubble->start();
  ASSERT_TRUE(runUntil([&] { return bubble->renderTap; }, 1.0));
  press("joystick a");
  EXPECT_FALSE(bubble->renderTap);
  EXPECT_EQ(bubble->finish, nullptr);
  seconds(0.5);
  EXPECT_TRUE(bubble->inScene()) << "noRemove keeps it for its caller";
}

TEST_F(Tutorial, APausedGameNeitherShowsNorHearsTheBubble) {
  boot();
  TextBubbleOptions options;
  options.text = "A rather long text that keeps on typing for a while";
  CTextBubble* bubble = CTextBubble::create(options);
  bubble->start();
  frames(4);
  // The bubble is in mid-text. While paused it must ignore the tap; the same tap after leaving the
  // pause completes the text, so the bubble has kept working.
  state::setState(state::GameState::paused);
  tap();
  EXPECT_LT(bubble->visibleText.size(), options.text.size()) << "the tap went unheard";
  state::setState(state::GameState::flight);
  tap();
  EXPECT_EQ(bubble->visibleText, options.text);
}

// Follows the tour bubble by bubble, with waits timed to the circle's moves. World positions are
// noted before the tour starts and projected again after the camera has come close, while the
// button centres are fixed to the screen.
TEST_F(Tutorial, TourPointsAtTheCraftItsRocketsAndTheirButtonsInOrder) {
  // Gravity the tour must replace by none, and by the flight's after it.
  flyCraftOne({0.3f, 0.3f});
  frame::CMenuController& c = *controller();
  // The tour points where the parts were when it began, through the camera of each move.
  const engine::Vec3 hero = c.tobbin->so->worldPosition();
  const engine::Vec3 rocket1 = partPosition(0);
  const engine::Vec3 rocket2 = partPosition(1);
  const engine::Vec2 craft = gui(hero);
  const engine::Vec3 rest = c.camera->position();
  // Button centres: the row's top is 330 above the screen's lower edge, and the second button lies
  // one width and one padding to the right of the first.
  const float buttonY = frame::Screen.max.y - 330.0f + c.gadgetButtonWidth / 2.0f;
  const engine::Vec2 button1{c.gadgetButtonPosX + c.gadgetButtonWidth / 2.0f, buttonY};
  const engine::Vec2 button2{button1.x + c.gadgetButtonWidth + c.gadgetButtonPadding, buttonY};

  c.launchTutorial();
  frames(2);
  EXPECT_TRUE(state::gamestate().get("tutor").truthy());
  EXPECT_EQ(engine_->physics().gravity(), (engine::Vec2{0.0f, 0.0f}));
  EXPECT_TRUE(c.peepHole().drawPeep);
  EXPECT_FLOAT_EQ(c.peepHole().peepAlpha, 0.7f);

  ASSERT_TRUE(bubbleSays("This is your flying machine", 3.0));
  seconds(0.5);
  EXPECT_FLOAT_EQ(c.peepHole().peepRadius, 200.0f);
  expectNear(c.peepHole().peepPos, craft, "round the craft");
  const CTextBubble& first = *current();
  EXPECT_FLOAT_EQ(first.x, static_cast<float>(frame::Screen.min.x));
  // The circle's lower edge is its centre plus the radius of 200; the bubble starts 32 further
  // down.
  EXPECT_NEAR(first.y, craft.y + 200.0f + 32.0f, 0.5f) << "just below the circle";
  EXPECT_FLOAT_EQ(first.width, static_cast<float>(frame::Screen.UI->width));
  EXPECT_FLOAT_EQ(first.height, 173.0f);
  EXPECT_FLOAT_EQ(first.scale, 1.6f);
  tap();

  ASSERT_TRUE(bubbleSays("Your craft has two rocket engines"));
  const engine::Vec3 close{hero.x, hero.y - 250.0f, 1500.0f};
  EXPECT_FLOAT_EQ(c.camera->position().z, close.z) << "the camera came close before the rockets";
  EXPECT_NEAR(c.camera->position().y, close.y, 0.5f);
  seconds(5.0);  // there and back between the rockets, then the tour waits for the taps
  EXPECT_FLOAT_EQ(c.peepHole().peepRadius, 120.0f);
  // gui is called now, with the camera near, since a projection from before the move would no
  // longer fit.
  expectNear(c.peepHole().peepPos, gui(rocket1), "on the first rocket");
  tap();
  tap();

  ASSERT_TRUE(bubbleSays("The left button fires the left rocket"));
  seconds(8.0);
  EXPECT_FLOAT_EQ(c.peepHole().peepRadius, 200.0f);
  expectNear(c.peepHole().peepPos, button1, "on the left button");
  tap();
  tap();

  ASSERT_TRUE(bubbleSays("The right button fires the right rocket"));
  // Times add up from the moment this bubble shows: on the button at 1 s, on the rocket at 2.9 s,
  // back on the button at 6.9 s.
  seconds(1.0);
  expectNear(c.peepHole().peepPos, button2, "on the right button");
  seconds(1.9);
  expectNear(c.peepHole().peepPos, gui(rocket2), "on the second rocket");
  EXPECT_FLOAT_EQ(c.peepHole().peepRadius, 120.0f);
  seconds(4.0);
  expectNear(c.peepHole().peepPos, button2, "back on the right button");
  tap();
  tap();

  ASSERT_TRUE(bubbleSays("Try to balance the craft by firing the rockets appropriately"));
  EXPECT_TRUE(state::gamestate().get("tutor").truthy());
  tap();
  tap();
  ASSERT_TRUE(runUntil([] { return !state::gamestate().get("tutor").truthy(); }, 3.0));
  EXPECT_FALSE(c.peepHole().drawPeep);
  // The flight's own gravity comes back, not the (0.3, 0.3) the test set before the tour.
  EXPECT_EQ(engine_->physics().gravity(), (engine::Vec2{0.0f, -1.0f}));
  EXPECT_EQ(state::savedgame().get("tutorPlayed"), frame::Value(true));
  // Gives the camera time to return before it is compared with rest.
  frames(2);
  EXPECT_FLOAT_EQ(c.camera->position().z, rest.z) << "the camera went back";
  EXPECT_FLOAT_EQ(c.camera->position().y, rest.y);
  EXPECT_EQ(state::gamestate().get("state").text(), "flight") << "the tour leaves the state as it was";
}

TEST_F(Tutorial, TheWorldHoldsStillWhileTheTourRunsAndGravityComesBackAfter) {
  flyCraftOne();
  frame::CMenuController& c = *controller();
  c.launchTutorial();
  frames(2);
  const engine::Vec2 held = c.tobbin->body->position();
  const std::vector<std::string> order = {"This is your flying machine", "Your craft has two rocket engines",
                                          "The left button fires the left rocket",
                                          "The right button fires the right rocket",
                                          "Try to balance the craft by firing the rockets appropriately"};
  std::vector<std::string> seen;
  std::vector<double> shownAt;
  // Taps as fast as the bubbles take them, a touch every other frame; the circle's moves still
  // play out.
  for (int frame = 0; state::gamestate().get("tutor").truthy() && frame < 120 * 60; ++frame) {
    // Notes each text once, with the time it first showed; the next frames find the same text at
    // the back of seen.
    if (CTextBubble* bubble = current(); bubble && (seen.empty() || seen.back() != bubble->text)) {
      seen.push_back(bubble->text);
      shownAt.push_back(engine_->worldTime());
    }
    // Even frames begin the touch and odd frames end it, which makes one tap of every two frames.
    engine::Input::sendTouch(5, frame % 2 ? platform::TouchPhase::Ended : platform::TouchPhase::Began, 40.0f,
                             300.0f);
    frames(1);
    // In the frame that ends the tour gravity is switched back on, so the stillness checks below
    // no longer apply.
    if (!state::gamestate().get("tutor").truthy()) break;
    ASSERT_EQ(engine_->physics().gravity(), (engine::Vec2{0.0f, 0.0f}));
    const engine::Vec2 now = c.tobbin->body->position();
    ASSERT_NEAR(now.x, held.x, 0.01f) << "at " << engine_->worldTime();
    ASSERT_NEAR(now.y, held.y, 0.01f) << "at " << engine_->worldTime();
  }
  EXPECT_EQ(seen, order);
  ASSERT_EQ(shownAt.size(), order.size());
  // Each step's own waits: the camera (3 s after the first bubble), the rockets (3.8 s), the
  // left (5.3 s) and right (4.5 s) buttons.
  const double least[] = {3.0, 3.8, 5.3, 4.5};
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_GE(shownAt[i + 1] - shownAt[i], least[i]) << "bubble " << i + 2 << " came before its step ended";
  EXPECT_FALSE(state::gamestate().get("tutor").truthy());
  EXPECT_EQ(engine_->physics().gravity(), (engine::Vec2{0.0f, -1.0f}));
  seconds(1.0);
  EXPECT_LT(c.tobbin->body->position().y, held.y) << "the craft falls again";
}

TEST_F(Tutorial, ARunEndedDuringTheTourTakesTheTourWithIt) {
  // The pause screen's end-run button can end a run while the tour still waits for a tap.
  flyCraftOne();
  frame::CMenuController& c = *controller();
  c.launchTutorial();
  ASSERT_TRUE(bubbleSays("This is your flying machine"));
  // Ends the run with the first bubble still up and no tap given.
  c.tobbinTouchDown();
  frames(2);
  EXPECT_FALSE(state::gamestate().get("tutor").boolean());
  EXPECT_FALSE(c.peepHole().drawPeep);
  EXPECT_TRUE(showing().empty()) << "no bubble over the game-over panel";
  // Value(0) is what a new saved game holds, and the finished tour stores true, so the cut-short
  // tour has not marked itself as played.
  EXPECT_EQ(state::savedgame().get("tutorPlayed"), frame::Value(0)) << "the next run shows the tour again";
  // Nothing of the tour comes back later, in the panel or the menu.
  seconds(20.0);
  EXPECT_TRUE(showing().empty());
  EXPECT_FALSE(c.peepHole().drawPeep);
}

TEST_F(Tutorial, TheFinishedTourIsSavedAndItsBubbleDefaultsStayForLaterBubbles) {
  flyCraftOne();
  ASSERT_EQ(state::savedgame().get("tutorPlayed"), frame::Value(0)) << "a new saved game has not seen the tour";
  controller()->launchTutorial();
  frames(2);
  ASSERT_TRUE(tapThroughTheTour());
  state::save();
  // Called after save, so that the stored value is tested and not the one in memory.
  EXPECT_EQ(state::init_savedgame().get("tutorPlayed"), frame::Value(true)) << "stored with the next save";

  // Created without options, so its size, scale and margin come from the defaults the tour has
  // left behind.
  const CTextBubble* later = CTextBubble::create();
  EXPECT_FLOAT_EQ(later->scale, 1.6f);
  EXPECT_FLOAT_EQ(later->width, static_cast<float>(frame::Screen.UI->width));
  EXPECT_FLOAT_EQ(later->height, 173.0f);
  EXPECT_FLOAT_EQ(later->margin.x, 16.0f);
  EXPECT_FLOAT_EQ(later->margin.y, 64.0f);
}

}  // namespace

// Stands outside the unnamed namespace, whose names can still be used in this file.
TEST_F(Tutorial, OnlyTheFirstRunOfASavedGameBeginsWithTheTour) {
  boot();
  frame::CMenuController& c = *controller();
  // A run started from vehicle selection, up to the moment the peep-hole has opened.
  const auto startRun = [&] {
    state::setState(state::GameState::chooseVehicle);
    c.startGame(false);
    // The second wait starts once the first has succeeded; if flight isn't reached in 5 s the
    // peep-hole isn't waited for and the result is false.
    return runUntil([] { return state::currentState() == state::GameState::flight; }, 5.0) &&
           runUntil([&] { return !c.peepHole().drawPeep; }, 5.0);
  };
  ASSERT_TRUE(startRun());
  frames(2);
  ASSERT_TRUE(state::gamestate().get("tutor").truthy()) << "a new saved game's first run has the tour";
  ASSERT_TRUE(tapThroughTheTour());
  ASSERT_EQ(state::savedgame().get("tutorPlayed"), frame::Value(true)) << "as the tour stores it";
  c.tobbinTouchDown();
  // The first run must have come to its game over before startRun sets the state for the second.
  ASSERT_TRUE(runUntil([] { return state::currentState() == state::GameState::gameOver; }, 5.0));

  ASSERT_TRUE(startRun());
  frames(2);
  EXPECT_FALSE(state::gamestate().get("tutor").truthy()) << "the second run starts without the tour";
  EXPECT_FALSE(c.peepHole().drawPeep);
  EXPECT_TRUE(showing().empty());
  // With no tour to wait for, the second run has its gravity two frames after the peep-hole has
  // opened.
  EXPECT_EQ(engine_->physics().gravity(), (engine::Vec2{0.0f, -1.0f})) << "flight gravity from the start";
}
