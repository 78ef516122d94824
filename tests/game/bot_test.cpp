// The bot pilot: its rules on made-up views of a craft, and the bot flying real crafts on the
// test stand through the platform's event queue — longer in the air than a craft left alone,
// pressing only the craft's own keys (or touching its buttons where it has none), the same
// presses every time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "entities/gadget.h"
#include "entities/gadgetturbine.h"
#include "frame/CGameComponent.h"
#include "frame/Screen.h"
#include "app/bot.h"
#include "app/botpilot.h"
#include "app/botruns.h"
#include "frame/core.h"
#include "frame/engineclasses.h"
#include "app/flytest.h"
#include "frame/mthread.h"
#include "app/script.h"
#include "frame/sound.h"
#include "frame/tabletext.h"
#include "frame/collider2d.h"
#include "platform/Platform.h"
#include "case_name.h"
#include "stand_fixture.h"

namespace {

using frame::BotPilot;
using frame::BotPresses;
using frame::CraftView;
using frame::ThrusterKind;
using frame::ThrusterView;

// ---- the rules ----

// A craft of 500 kg under 981 units/s² (4905 N): a turbine pushes 12 000 N, a rocket 7 200 N
// after two seconds of lighting, a propeller 600 N.
constexpr double kMass = 500.0;

ThrusterView thruster(ThrusterKind kind, double lever, double push, double fuel = 100.0) {
  ThrusterView t;
  t.kind = kind;
  t.lever = lever;
  t.push = push;
  t.attached = true;
  t.fuel = fuel;
  if (kind == ThrusterKind::OneShot) t.delay = 2.0, t.burn = 3.0;
  return t;
}

ThrusterView pointing(ThrusterView t, double degreesRightOfUp) {
  const double a = degreesRightOfUp * std::numbers::pi / 180.0;
  t.dirX = std::sin(a);
  t.dirY = std::cos(a);
  return t;
}

ThrusterView with(ThrusterView t, bool burning, bool spent, double fuel, bool attached = true) {
  t.burning = burning;
  t.spent = spent;
  t.fuel = fuel;
  t.attached = attached;
  return t;
}

const ThrusterView turbineL = thruster(ThrusterKind::Held, -200.0, 12000.0);
const ThrusterView turbineR = thruster(ThrusterKind::Held, 200.0, 12000.0);
const ThrusterView turbineMid = thruster(ThrusterKind::Held, 0.0, 12000.0);
const ThrusterView rocketL = thruster(ThrusterKind::OneShot, -150.0, 7200.0);
const ThrusterView rocketR = thruster(ThrusterKind::OneShot, 150.0, 7200.0);
const ThrusterView rocketMid = thruster(ThrusterKind::OneShot, 0.0, 7200.0);
const ThrusterView propeller = thruster(ThrusterKind::Toggled, 0.0, 600.0);
const ThrusterView horn = thruster(ThrusterKind::Other, 0.0, 0.0, 0.0);

struct RulesCase {
  const char* what;
  double height, climb, speed, tilt;  // the hero: aim at height 0, resting 300 over the ground at -2000
  double aimSpeed;
  double stuckFor;
  std::vector<ThrusterView> thrusters;
  std::vector<bool> held, tap;
};

class BotRules : public ::testing::TestWithParam<RulesCase> {};

TEST_P(BotRules, PressesWhatTheCraftNeeds) {
  const RulesCase& c = GetParam();
  CraftView view;
  view.height = c.height;
  view.climb = c.climb;
  view.speed = c.speed;
  view.tilt = c.tilt;
  view.mass = kMass;
  view.inertia = 3000.0;
  view.restAbove = 300.0;
  view.thrusters = c.thrusters;
  frame::BotAim aim;
  aim.height = 0.0;
  aim.speed = c.aimSpeed;
  aim.ground = -2000.0;
  const BotPresses presses = frame::botRules(view, aim, c.stuckFor);
  EXPECT_EQ(presses.held, c.held) << c.what;
  EXPECT_EQ(presses.tap, c.tap) << c.what;
}

const RulesCase rulesCases[] = {
    // held thrusters
    {"sinking fast far below and level: both turbines of a pair held", -900, -300, 0, 0, 0, 0, {turbineL, turbineR},
     {true, true}, {false, false}},
    {"a little below: one turbine through the centre is enough", -200, -100, 0, 0, 0, 0, {turbineMid, turbineMid},
     {true, false}, {false, false}},
    {"climbing as fast as wanted: nothing held", -200, 240, 0, 0, 0, 0, {turbineL, turbineR}, {false, false},
     {false, false}},
    {"well above the aim: nothing held", 800, 0, 0, 0, 0, 0, {turbineL, turbineR}, {false, false}, {false, false}},
    {"turned counter-clockwise: the low left turbine turns it back", -200, -100, 0, 0.3, 0, 0, {turbineL, turbineR},
     {true, false}, {false, false}},
    {"turned clockwise: the low right turbine", -200, -100, 0, -0.3, 0, 0, {turbineL, turbineR}, {false, true},
     {false, false}},
    {"an empty turbine is let go", -900, -300, 0, 0, 0, 0, {with(turbineMid, false, false, 0), turbineMid},
     {false, true}, {false, false}},
    {"a turbine that came off is let go", -200, -100, 0, 0, 0, 0, {with(turbineMid, false, false, 50, false)},
     {false}, {false}},
    {"upside down a turbine would push the craft down: let go", -200, -100, 0, 0, 0, 0,
     {pointing(turbineMid, 180)}, {false}, {false}},
    // propellers
    {"a stopped propeller is switched on when sinking", -200, -100, 0, 0, 0, 0, {propeller}, {false}, {true}},
    {"a running propeller runs on while sinking", -200, -100, 0, 0, 0, 0, {with(propeller, true, false, 10)},
     {false}, {false}},
    {"a running propeller is switched off well above the aim", 900, 100, 0, 0, 0, 0,
     {with(propeller, true, false, 10)}, {false}, {true}},
    {"the horn is never pressed", -900, -300, 0, 0, 0, 0, {horn}, {false}, {false}},
    // one-shot thrusters
    {"far below the aim with nothing to hold: a rocket through the centre is lit", -900, 0, 0, 0, 0, 0,
     {rocketMid, rocketMid}, {false, false}, {true, false}},
    {"a pair either side of the centre is lit together", -900, 0, 0, 0, 0, 0, {rocketL, rocketR, rocketMid},
     {false, false, false}, {true, true, false}},
    {"a lone rocket off the centre would turn the craft over: never", -900, 0, 0, 0, 0, 0, {rocketL, rocketL},
     {false, false}, {false, false}},
    {"one lighting at a time", -900, 0, 0, 0, 0, 0, {with(rocketMid, true, true, 360), rocketMid},
     {false, false}, {false, false}},
    {"the partner of a pair just lit follows it", -900, 0, 0, 0, 0, 0, {with(rocketL, true, true, 360), rocketR},
     {false, false}, {false, true}},
    {"a rocket lit alone has no partner to follow it", -900, 0, 0, 0, 0, 0, {with(rocketMid, true, true, 360), rocketR},
     {false, false}, {false, false}},
    {"a turbine that can lift spares the rockets", -900, 0, 0, 0, 0, 0, {rocketMid, turbineMid},
     {false, true}, {false, false}},
    {"stopped on the course: the one pushing forward", 0, 0, 0, 0, 800, 0,
     {pointing(rocketMid, 10), pointing(rocketMid, 70), turbineMid}, {false, false, false}, {false, true, false}},
    {"the last one waits while the craft still moves", 0, 0, 200, 0, 800, 0, {pointing(rocketMid, 70)}, {false},
     {false}},
    {"the last one goes once the craft has stopped", 0, 0, 50, 0, 800, 0, {pointing(rocketMid, 70)}, {false},
     {true}},
    {"stuck for long: the last one too", 0, 0, 200, 0, 800, frame::stuckSeconds + 1, {pointing(rocketMid, 70)},
     {false}, {true}},
    {"a fall is caught before the ground, two seconds ahead", -600, -500, 0, 0, 0, 0, {rocketMid, rocketMid},
     {false, false}, {true, false}},
    {"a fall far above the ground waits", 6000, -500, 0, 0, 0, 0, {rocketMid, rocketMid}, {false, false},
     {false, false}},
};

INSTANTIATE_TEST_SUITE_P(Cases, BotRules, ::testing::ValuesIn(rulesCases),
                         [](const ::testing::TestParamInfo<RulesCase>& info) { return game_test::caseName(info.param.what); });

TEST(BotLean, ACraftThatTurnsItselfLeansForwardWhileSlow) {
  // Clockwise is forward: a level craft below the speed asked for counts as turned back, so the
  // left (rear) turbine lifts its side and tips it forward; once at speed it is not tipped, and
  // the right turbine, which would tip it back, is never the one.
  CraftView view;
  view.mass = kMass;
  view.inertia = 3000.0;
  view.climb = -100.0;
  view.height = -200.0;
  view.thrusters = {turbineL, turbineR};
  frame::BotAim aim;
  aim.speed = 1000.0;
  EXPECT_EQ(frame::botRules(view, aim).held, (std::vector<bool>{true, false})) << "slow";
  view.speed = 2000.0;
  EXPECT_EQ(frame::botRules(view, aim).held, (std::vector<bool>{false, true})) << "too fast: leans back";
  view.speed = 0.0;
  view.height = -900.0;
  view.climb = -300.0;
  EXPECT_EQ(frame::botRules(view, aim).held, (std::vector<bool>{true, true})) << "sinking fast: both, level";
}

TEST(BotRunLine, NamesEachValue) {
  frame::BotRunRecord r{3, 6, 17, 4, 21.456, 5123.4, "wall"};
  EXPECT_EQ(frame::botRunLine(r),
            "Bot run\t3\tcraft\t6\tseed\t17\tscore\t4\tseconds\t21.46\tmaxDistance\t5123\tcause\twall");
}

TEST(BotScript, SwitchesOnAndOffOnly) {
  EXPECT_TRUE(frame::script::parse("bot on\nbot off\n").error.empty());
  EXPECT_FALSE(frame::script::parse("bot maybe\n").error.empty());
}

// ---- the whole game ----

// Plays the built game with the bot on a fresh save; returns the "Bot run" lines of its log.
std::vector<std::string> playGame(const std::string& name, const std::string& options, int& exitCode) {
  namespace fs = std::filesystem;
  const fs::path work = fs::path(AEROBOLT_BINARY_DIR) / "tests" / "bot" / name;
  fs::remove_all(work);
  fs::create_directories(work / "save");
  const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software " +
                              std::string(AEROBOLT_BINARY_DIR) + "/aerobolt --headless --bot " + options +
                              " --save-dir " + (work / "save").string() + " --log " + (work / "game.log").string() +
                              " 2>/dev/null";
  const int status = std::system(command.c_str());
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::vector<std::string> lines;
  std::ifstream log(work / "game.log");
  for (std::string line; std::getline(log, line);)
    if (line.rfind("Bot run\t", 0) == 0) lines.push_back(line);
  return lines;
}

TEST(BotPlays, GoesThroughTheScreensForEachRunAndLogsIt) {
  int exitCode = -1;
  const std::vector<std::string> lines = playGame("runs", "--bot-runs 2 --bot-craft 6 --seed 3", exitCode);
  EXPECT_EQ(exitCode, 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("Bot run\t1\tcraft\t6\tseed\t3\tscore\t", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("Bot run\t2\tcraft\t6\tseed\t3\tscore\t", 0), 0u) << lines[1];

  // The game itself counted both runs, with the bot's craft chosen in the saved game.
  std::ifstream in(std::filesystem::path(AEROBOLT_BINARY_DIR) / "tests" / "bot" / "runs" / "save" / "savedgame");
  std::stringstream text;
  text << in.rdbuf();
  const frame::TableReadResult saved = frame::stringToTable(text.str());
  ASSERT_TRUE(saved.ok()) << saved.error;
  EXPECT_EQ(saved.value.table()->get("selectedVehicle").number(), 6.0);
  EXPECT_EQ(saved.value.table()->get("gamesPlayed").number(), 2.0);

  // The same seed plays the same runs.
  int againCode = -1;
  EXPECT_EQ(playGame("again", "--bot-runs 2 --bot-craft 6 --seed 3", againCode), lines);
}

// ---- on the test stand ----

class BotStand : public stand_test::StandGame {
 protected:
  void SetUp() override {
    startStand("bot");
    if (platform_) platform_->renderer().setDrawing(false);
  }

  // The craft high over the ground, in flight.
  void load(const std::string& id) { stand->loadCraft(id, engine::Vec2{0.0f, dropHeight}, 4096.0); }

  // Flies frames frames, the pilot (when given) pressing before each; returns the seconds until
  // the hero first came down to within `low` of the ground, or the whole time when he never did.
  double airborne(BotPilot* pilot, int frames, double low) {
    const double start = engine_->worldTime();
    for (int i = 0; i < frames; ++i) {
      if (pilot) pilot->fly(*stand);
      engine_->runFrame();
      if (heroY() < groundY + low) return engine_->worldTime() - start;
    }
    return engine_->worldTime() - start;
  }

  static constexpr float dropHeight = 1200.0f;
};

TEST_F(BotStand, KeepsCraftsInTheAirLongerThanLeavingThemAlone) {
  // Two turbines and a rocket; a turbine and two rotors. (The rocket crafts are sleds: their
  // rockets push along the ground more than they lift.)
  for (const char* id : {"v", "c2"}) {
    SCOPED_TRACE(id);
    // Left alone, the craft drops and settles: how high the hero then rests says where the
    // ground starts for him.
    load(id);
    for (int i = 0; i < 600; ++i) engine_->runFrame();
    const double rest = heroY() - groundY;
    const double low = rest + 150.0;

    load(id);
    const double alone = airborne(nullptr, 1200, low);
    load(id);
    BotPilot pilot;
    const double flown = airborne(&pilot, 1200, low);
    EXPECT_GT(flown, alone + 2.0) << "alone " << alone << " s, flown " << flown << " s";
  }
}

// Records every event the bot sends and passes it on to the platform.
struct EventLog {
  std::vector<platform::Event> events;
  BotPilot::EventSink sink(platform::Platform& platform) {
    return [this, &platform](const platform::Event& e) {
      events.push_back(e);
      platform.pushEvent(e);
    };
  }
};

TEST_F(BotStand, PressesOnlyTheCraftsOwnKeysAndLetsGoOfThem) {
  for (const char* id : {"6", "s1", "v", "cb"}) {
    SCOPED_TRACE(id);
    load(id);
    std::set<std::string> own;
    for (const auto& entry : stand->orderedGadgetList) own.insert(entry.gadget->buttonHardware);
    EventLog log;
    BotPilot pilot(log.sink(*platform_));
    for (int i = 0; i < 300; ++i) {
      pilot.fly(*stand);
      engine_->runFrame();
    }
    pilot.releaseAll();
    std::set<std::string> down;
    for (const platform::Event& e : log.events) {
      ASSERT_TRUE(e.kind == platform::Event::Kind::KeyDown || e.kind == platform::Event::Kind::KeyUp)
          << "a craft with keys is flown by its keys";
      EXPECT_EQ(own.count(e.name), 1u) << e.name;
      if (e.kind == platform::Event::Kind::KeyDown) {
        EXPECT_TRUE(down.insert(e.name).second) << e.name << " pressed twice without letting go";
      } else {
        EXPECT_EQ(down.erase(e.name), 1u) << e.name << " let go without a press";
      }
    }
    EXPECT_FALSE(log.events.empty()) << "the bot flew";
    EXPECT_TRUE(down.empty()) << "every key let go";
  }
}

TEST_F(BotStand, TouchesTheButtonsOfARowWithoutKeys) {
  load("v");
  // A row that got no keys (one button, or more than three) is flown by touch.
  for (const auto& entry : stand->orderedGadgetList) entry.gadget->buttonHardware.clear();
  EventLog log;
  BotPilot pilot(log.sink(*platform_));
  bool turbineRan = false;
  for (int i = 0; i < 120; ++i) {
    pilot.fly(*stand);
    engine_->runFrame();
    for (const auto& entry : stand->orderedGadgetList)
      if (const auto* turbine = dynamic_cast<const entities::CGadgetTurbine*>(entry.gadget))
        turbineRan |= turbine->state == entities::ChargedState::on;
  }
  ASSERT_FALSE(log.events.empty());
  for (const platform::Event& e : log.events) {
    ASSERT_EQ(e.kind, platform::Event::Kind::Touch);
    // Each touch lands on the square of one button of the row.
    const engine::Vec2 at = engine_->gui().screenToGui({e.x, e.y});
    int inside = 0;
    for (const auto& entry : stand->orderedGadgetList) {
      const entities::CGadget& part = *entry.gadget;
      inside += at.x >= part.buttonX && at.x <= part.buttonX + part.buttonSize && at.y >= part.buttonY &&
                at.y <= part.buttonY + part.buttonSize;
    }
    EXPECT_EQ(inside, 1) << at.x << ", " << at.y;
  }
  EXPECT_TRUE(turbineRan) << "a touched turbine runs";
}

TEST_F(BotStand, FliesTheSameWayEveryTime) {
  // Each press with the frame it was made in: the same craft flown again in a new game
  // repeats them.
  std::vector<std::string> first;
  for (int round = 0; round < 2; ++round) {
    if (round > 0) {
      TearDown();
      SetUp();
    }
    load("cb");
    EventLog log;
    BotPilot pilot(log.sink(*platform_));
    std::vector<std::string> presses;
    for (int frame = 0; frame < 240; ++frame) {
      const std::size_t before = log.events.size();
      pilot.fly(*stand);
      for (std::size_t k = before; k < log.events.size(); ++k)
        presses.push_back(std::to_string(frame) + (log.events[k].kind == platform::Event::Kind::KeyDown ? " +" : " -") +
                          log.events[k].name);
      engine_->runFrame();
    }
    if (round == 0)
      first = presses;
    else
      EXPECT_EQ(presses, first);
  }
  EXPECT_FALSE(first.empty());
}

}  // namespace
