// The platform's life-cycle and screen events through the game's system callback, as the
// platform raises them: background and foreground, memory, rating answers, viewport and screen
// limits on resizes, saving and the events the game ignores.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "../engine/render_fakes.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/render/Textures.h"
#include "frame/Screen.h"
#include "frame/systemevents.h"
#include "frame/tabletracked.h"
#include "platform/Log.h"
#include "state/gamestate.h"
#include "state/savedgame.h"
#include "state/systemcallback.h"

namespace {

using frame::Value;

// Stands in for the game's controller through two bases: the game state holds it as a Component,
// while the callback's questions and pauses arrive through ControllerEvents. Tests set the answer
// in untilFull and read the number of calls from pauses.
class FakeController : public engine::Component, public state::ControllerEvents {
 public:
  double timeUntilFull() override { return untilFull; }
  void pauseGame() override { ++pauses; }
  double untilFull = 0.0;
  int pauses = 0;
};

// Matches a whole line anywhere in the recent log, so it says nothing about order; tests that need
// the latest line compare back() instead.
bool logHas(const std::string& line) {
  const auto& lines = platform::recentLogLines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class SystemCallback : public ::testing::Test {
 protected:
  // Clears the global state that tests share, then registers the callback. The fixture's members
  // are already constructed here, so the engine exists before the callback is set up. The
  // notification test also calls this again between its cases.
  void SetUp() override {
    state::gamestate() = frame::CTrackedTable();
    state::savedgame() = frame::CTrackedTable();
    frame::Screen = frame::ScreenLimits{};
    state::setCloudSave([this](const std::string& text) { savedText = text; });
    state::init_systemCallback();
  }
  // Runs before the fixture's members are destroyed. The cloud hook captures this fixture and the
  // game state may point at its controller, so both are dropped here, and an empty callback
  // replaces the registered one.
  void TearDown() override {
    state::setCloudSave({});
    frame::registerSystemCallback("_systemCallback", {});
    state::gamestate() = frame::CTrackedTable();
  }
  // The cast picks the Component base, the pointer type put into the value. The fixture keeps
  // owning the controller.
  void addController() { state::gamestate().set("gpcontroller", Value(static_cast<engine::Component*>(&controller))); }
  // Enters one step earlier than raiseSystemEvent: a platform event goes in, and the routing turns
  // it into named system events such as resign_active. Only the kind is filled in.
  void route(platform::Event::Kind kind) {
    platform::Event e;
    e.kind = kind;
    frame::routePlatformEvent(e);
  }
  std::size_t scheduledCount() { return platform_.fakeNotifications().scheduled.size(); }

  // Declared before the engine, which is constructed with it and must be destroyed first.
  fakes::Platform platform_;
  engine::Engine engine_{platform_};
  FakeController controller;
  // Stays empty until the cloud hook is called, which tells "never saved" apart from "saved an
  // empty text".
  std::optional<std::string> savedText;
};

TEST_F(SystemCallback, RegistersItselfAndLogsEveryEventByName) {
  EXPECT_TRUE(logHas("... init systemCallback"));
  frame::raiseSystemEvent("become_active");
  EXPECT_EQ(platform::recentLogLines().back(), "EVENT \tbecome_active");
}

TEST_F(SystemCallback, GoingToTheBackgroundSchedulesTheFullTanksNotificationOnlyWhenItIsWorthIt) {
  struct Case {
    const char* what;
    bool controllerExists;
    double untilFull;
    double disableNotifications;
    bool schedules;
  };
  // The limit lies between the second and third case: 1.25 s still schedules, exactly 1.0 s does
  // not.
  const Case cases[] = {
      {"tanks fill in ten minutes", true, 600.0, 0, true},
      {"just over a second", true, 1.25, 0, true},
      {"one second", true, 1.0, 0, false},
      {"already full", true, 0.0, 0, false},
      {"notifications turned off", true, 600.0, 1, false},
      {"before the controller exists", false, 600.0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the previous case's controller and saved settings; without this the last case would
    // still find a controller.
    SetUp();
    // The fake platform outlives the repeated SetUp, so its list is emptied by hand; otherwise the
    // second case would count two notifications.
    platform_.fakeNotifications().scheduled.clear();
    if (c.controllerExists) addController();
    controller.untilFull = c.untilFull;
    state::savedgame().set("disableNotifications", c.disableNotifications);
    route(platform::Event::Kind::FocusLost);
    // Must stop the test on a mismatch, because front() below needs an entry.
    ASSERT_EQ(scheduledCount(), c.schedules ? 1u : 0u);
    if (!c.schedules) continue;
    const auto& n = platform_.fakeNotifications().scheduled.front();
    EXPECT_EQ(n.text, "Your gas tanks are full!");
    EXPECT_EQ(n.action, "Go fly");
    EXPECT_EQ(n.sound, "data/sounds/fx_tobbin_ohyeah_ducked.caf");
    EXPECT_DOUBLE_EQ(n.seconds, c.untilFull);
    std::ostringstream line;
    // Up to 14 significant digits and no trailing zeros: 600.0 is expected in the log as "600",
    // and 1.25 as "1.25".
    line.precision(14);
    line << "Scheduling notification for:\t" << c.untilFull;
    EXPECT_TRUE(logHas(line.str()));
  }
}

TEST_F(SystemCallback, SwitchingAwayAndBackPausesTheGameOnceTheControllerExists) {
  // With no controller in the game state yet, both events have to pass without a pause.
  route(platform::Event::Kind::FocusLost);
  route(platform::Event::Kind::FocusGained);
  EXPECT_EQ(controller.pauses, 0);
  addController();
  // The desktop goes on running while the player is away: the run pauses at once, and again on
  // return in case it was resumed meanwhile (pausing decides itself what it means in a state).
  route(platform::Event::Kind::FocusLost);
  EXPECT_EQ(controller.pauses, 1);
  EXPECT_TRUE(logHas("EVENT \tresign_active"));
  route(platform::Event::Kind::FocusGained);
  EXPECT_EQ(controller.pauses, 2);
  EXPECT_EQ(platform::recentLogLines().back(), "EVENT \tbecome_active");
}

TEST_F(SystemCallback, AResizeSetsUpViewportAndScreenLimitsForTheNewSize) {
  struct Case {
    int width, height;
    double uiHeight;
  };
  // The interface is always 1024 wide and its height follows the window's shape: 1024 * 1136 / 640
  // = 1817.6, and a square gives 1024.
  const Case cases[] = {
      {640, 1136, 1817.6},  // the phone the game was laid out for
      {576, 1024, 1820.4444444444},
      {720, 720, 1024.0},  // the square of a landscape window
      {400, 866, 2216.96},  // the tallest phone shape
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // The window changes first, since the event routed next carries no size of its own.
    platform_.resizeWindow(c.width, c.height);
    route(platform::Event::Kind::Resized);
    const engine::UiRect ui = engine_.gui().uiDimensions();
    EXPECT_FLOAT_EQ(ui.width, 1024.0f);
    EXPECT_NEAR(ui.height, c.uiHeight, 1e-3);
    const engine::UiRect viewport = engine_.gui().viewport();
    EXPECT_EQ(viewport.x, 0.0f);
    EXPECT_EQ(viewport.y, 0.0f);
    EXPECT_EQ(viewport.width, static_cast<float>(c.width));
    EXPECT_EQ(viewport.height, static_cast<float>(c.height));

    const frame::ScreenLimits& s = frame::Screen;
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    ASSERT_TRUE(s.aspect.has_value());
    EXPECT_DOUBLE_EQ(*s.aspect, static_cast<double>(c.width) / c.height);
    // The limits are centred on the origin, half the interface size to each side: 1024 / 2 = 512
    // across and, for the first case, 1817.6 / 2 = 908.8 up and down.
    EXPECT_NEAR(s.min.x, -512.0, 1e-3);
    EXPECT_NEAR(s.max.x, 512.0, 1e-3);
    EXPECT_NEAR(s.min.y, -c.uiHeight / 2.0, 1e-3);
    EXPECT_NEAR(s.max.y, c.uiHeight / 2.0, 1e-3);
    ASSERT_TRUE(s.UI.has_value());
    EXPECT_NEAR(s.UI->width, 1024.0, 1e-3);
    EXPECT_NEAR(s.UI->height, c.uiHeight, 1e-3);
  }
  EXPECT_TRUE(logHas("...choose viewport"));
  EXPECT_TRUE(logHas("...Setting up screen limits"));
}

TEST_F(SystemCallback, AMemoryWarningFreesUnusedTexturesAndReportsTheAmount) {
  platform_.fakeFiles().files["textures/a.png"] = "png";
  platform_.fakeFiles().files["textures/b.png"] = "png";
  {
    // The only handle the test holds on this texture ends with the block, so it is unused by the
    // time the warning comes.
    engine::TexturePtr unused = engine_.textures().get("textures/a.png");  // 64 x 32 RGBA in the fake
    ASSERT_NE(unused, nullptr);
  }
  // Held to the end of the test, which keeps this texture in use during the warning.
  engine::TexturePtr kept = engine_.textures().get("textures/b.png");
  frame::raiseSystemEvent("memory warning");
  EXPECT_TRUE(logHas("MEMORY WARNING"));
  // One texture of 64 x 32 pixels at 4 bytes is 8192 bytes, hence 8 KB; freeing both would report
  // 16.
  EXPECT_EQ(platform::recentLogLines().back(), "Freed: \t8\tKB");
  EXPECT_EQ(platform_.fakeRenderer().textureBytes(), 64u * 32u * 4u) << "a texture in use stays";
}

TEST_F(SystemCallback, ARatingAnswerRecordsTheVersionSoTheGameDoesNotAskAgain) {
  for (const char* answer : {"rate now", "no rate"}) {
    SCOPED_TRACE(answer);
    // Cleared for each answer, or the second would pass on the version recorded by the first.
    state::savedgame().set("ratedVersion", Value());
    frame::raiseSystemEvent(answer);
    EXPECT_EQ(state::savedgame().get("ratedVersion").text(), platform_.bundleVersion());
  }
}

TEST_F(SystemCallback, QuittingSavesTheGameBeforeItEnds) {
  // The platform's quit has to arrive as the "save" event, and the save has to get as far as the
  // hook set in SetUp.
  route(platform::Event::Kind::Quit);
  EXPECT_TRUE(logHas("EVENT \tsave"));
  EXPECT_TRUE(logHas("***** Save game *****"));
  EXPECT_TRUE(savedText.has_value()) << "the saved game reached the cloud half of save";
}

TEST_F(SystemCallback, ALaunchUrlAndUnknownEventsAreLoggedAndIgnored) {
  addController();
  // A controller with ten minutes to go is in place, so a wrongly handled event would show up as a
  // pause or a notification.
  controller.untilFull = 600.0;
  for (const char* event : {"launchurl", "something new"}) {
    SCOPED_TRACE(event);
    frame::raiseSystemEvent(event);
    EXPECT_EQ(platform::recentLogLines().back(), std::string("EVENT \t") + event);
  }
  EXPECT_EQ(controller.pauses, 0);
  EXPECT_EQ(scheduledCount(), 0u);
  EXPECT_FALSE(savedText.has_value());
  // SetUp left the limits without an aspect, so an empty one shows that no screen setup ran.
  EXPECT_FALSE(frame::Screen.aspect.has_value());
}

}  // namespace
