// The bot pilot: its rules on made-up views of a craft, and the bot flying real crafts on the
// test stand through the platform's event queue — longer in the air than a craft left alone,
// pressing only the craft's own keys (or touching its buttons where it has none), the same
// presses every time.

#include <gtest/gtest.h>

#include <algorithm>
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
#include "frame/bot.h"
#include "frame/botpilot.h"
#include "frame/botruns.h"
#include "frame/core.h"
#include "frame/engineclasses.h"
#include "frame/flytest.h"
#include "frame/mthread.h"
#include "frame/script.h"
#include "frame/sound.h"
#include "frame/tabletext.h"
#include "components/collider2d.h"
#include "platform/Platform.h"
#include "stand_fixture.h"

namespace {

using frame::BotPilot;
using frame::BotPresses;
using frame::CraftView;
using frame::ThrusterKind;
using frame::ThrusterView;

// ---- the rules ----

ThrusterView thruster(ThrusterKind kind, double arm, double fuel = 100.0) {
  ThrusterView t;
  t.kind = kind;
  t.arm = arm;
  t.attached = true;
  t.fuel = fuel;
  return t;
}

struct RulesCase {
  const char* what;
  double height, climb, tilt;
  std::vector<ThrusterView> thrusters;
  std::vector<bool> held, tap;
};

class BotRules : public ::testing::TestWithParam<RulesCase> {};

TEST_P(BotRules, PressesWhatTheCraftNeeds) {
  const RulesCase& c = GetParam();
  CraftView view;
  view.height = c.height;
  view.climb = c.climb;
  view.tilt = c.tilt;
  view.thrusters = c.thrusters;
  const BotPresses presses = frame::botRules(view, 0.0);
  EXPECT_EQ(presses.held, c.held) << c.what;
  EXPECT_EQ(presses.tap, c.tap) << c.what;
}

const ThrusterView rocketL = thruster(ThrusterKind::OneShot, -170.0);
const ThrusterView rocketR = thruster(ThrusterKind::OneShot, 170.0);
const ThrusterView rocketMid = thruster(ThrusterKind::OneShot, 0.0);
const ThrusterView turbineL = thruster(ThrusterKind::Held, -170.0);
const ThrusterView turbineR = thruster(ThrusterKind::Held, 170.0);
const ThrusterView propeller = thruster(ThrusterKind::Toggled, 0.0);
const ThrusterView horn = thruster(ThrusterKind::Other, 0.0, 0.0);

ThrusterView with(ThrusterView t, bool burning, bool spent, double fuel, bool attached = true) {
  t.burning = burning;
  t.spent = spent;
  t.fuel = fuel;
  t.attached = attached;
  return t;
}

const ThrusterView rocketL2 = thruster(ThrusterKind::OneShot, -300.0);

ThrusterView leaning(ThrusterView t, double lean, double fuel = 100.0) {
  t.lean = lean;
  t.fuel = fuel;
  return t;
}

const RulesCase rulesCases[] = {
    {"sinking: two rockets far off the middle are lit together", 0, -50, 0, {rocketL, rocketR}, {false, false},
     {true, true}},
    {"sinking: a rocket near the middle alone", 0, -50, 0, {rocketL, rocketMid, rocketR}, {false, false, false},
     {false, true, false}},
    {"a pair is the innermost rocket of each side", 0, -50, 0, {rocketL2, rocketL, rocketR}, {false, false, false},
     {false, true, true}},
    {"tilted: a pair still lifts both sides alike", 0, -50, 0.3, {rocketL, rocketR}, {false, false}, {true, true}},
    {"a lone rocket on the low side is lit", 0, -50, 0.3, {rocketL}, {false}, {true}},
    {"a lone rocket on the high side would turn the craft over", 0, -50, -0.3, {rocketL}, {false}, {false}},
    {"one rocket still lighting: no other", 0, -50, 0, {with(rocketL, true, true, 100), rocketR}, {false, false},
     {false, false}},
    {"a burnt rocket is not lit again", 0, -50, 0, {with(rocketL, false, true, 0), rocketR}, {false, false}, {false, true}},
    {"climbing as fast as wanted: nothing", -300, 300, 0, {rocketL, turbineR}, {false, false}, {false, false}},
    {"above the aim and sinking slowly: nothing", 500, -100, 0, {turbineL, turbineR}, {false, false}, {false, false}},
    {"sinking and level: both turbines held", 0, -50, 0, {turbineL, turbineR}, {true, true}, {false, false}},
    {"tilted counter-clockwise: only the low left turbine", 0, -50, 0.3, {turbineL, turbineR}, {true, false},
     {false, false}},
    {"tilted clockwise: only the low right turbine", 0, -50, -0.3, {turbineL, turbineR}, {false, true}, {false, false}},
    {"a lone turbine on the high side is held all the same", 0, -50, 0.3, {turbineR}, {true}, {false}},
    {"an empty turbine is let go", 0, -50, 0, {with(turbineL, false, false, 0), turbineR}, {false, true}, {false, false}},
    {"a turbine that came off is let go", 0, -50, 0, {with(turbineL, false, false, 50, false), turbineR}, {false, true},
     {false, false}},
    {"a turbine with fuel spares the rockets", 0, -50, 0, {rocketL, turbineL, rocketR}, {false, true, false},
     {false, false, false}},
    {"sinking hard: rockets join the turbine", 0, -600, 0, {rocketL, turbineL, rocketR}, {false, true, false},
     {true, false, true}},
    {"empty turbines: the rockets take over", 0, -50, 0, {rocketL, with(turbineL, false, false, 0), rocketR},
     {false, false, false}, {true, false, true}},
    {"a stopped propeller is switched on when sinking", 0, -50, 0, {propeller}, {false}, {true}},
    {"a running propeller runs on while sinking", 0, -50, 0, {with(propeller, true, false, 10)}, {false}, {false}},
    {"a running propeller runs on a little above the wanted climb", 0, 50, 0, {with(propeller, true, false, 10)}, {false},
     {false}},
    {"a running propeller is switched off when climbing well", 0, 150, 0, {with(propeller, true, false, 10)}, {false},
     {true}},
    {"upside down: thrust would push down, nothing", 0, -300, 2.5, {turbineL, rocketMid, turbineR},
     {false, false, false}, {false, false, false}},
    {"upside down: a running propeller is stopped", 0, -300, 2.5, {with(propeller, true, false, 10)}, {false}, {true}},
    {"the horn is never pressed", 0, -300, 0, {horn}, {false}, {false}},
};

INSTANTIATE_TEST_SUITE_P(Cases, BotRules, ::testing::ValuesIn(rulesCases));

TEST(BotCruise, LeansForwardUntilAtSpeed) {
  // Clockwise is forward: a level craft that is too slow counts as turned back, and the left
  // turbine alone tips it forward; at speed it is kept level.
  struct Case {
    double speed, tilt;
    std::vector<bool> held;
  };
  const Case cases[] = {
      {0.0, 0.0, {true, false}},
      {0.0, -frame::cruiseLean, {true, true}},
      {frame::cruiseSpeed, 0.0, {true, true}},
      {frame::cruiseSpeed, -frame::cruiseLean, {false, true}},
  };
  for (const Case& c : cases) {
    CraftView view;
    view.climb = -50.0;
    view.speed = c.speed;
    view.tilt = c.tilt;
    view.thrusters = {turbineL, turbineR};
    EXPECT_EQ(frame::botRules(view, 0.0, true).held, c.held) << c.speed << " " << c.tilt;
    EXPECT_EQ(frame::botRules(view, 0.0, false).held, (std::vector<bool>{c.tilt >= 0.0, c.tilt <= 0.0}))
        << "hovering keeps level";
  }
}

TEST(BotCruise, TipsARocketCraftForwardWithItsRearRocketFirst) {
  // A run with rockets only: the rear (left) rocket alone tips the craft clockwise, the front
  // one joins once the craft leans far enough or the rear has burnt alone for a while.
  const ThrusterView litRear = with(rocketL, true, true, 100);
  ThrusterView longLitRear = litRear;
  longLitRear.litFor = 10.0;
  struct Case {
    const char* what;
    double speed, tilt;
    std::vector<ThrusterView> thrusters;
    std::vector<bool> tap;
  };
  const Case cases[] = {
      {"slow and level: the rear rocket alone", 0.0, 0.0, {rocketL, rocketR}, {true, false}},
      {"slow and level: the rear rocket before the middle one", 0.0, 0.0, {rocketL, rocketMid, rocketR},
       {true, false, false}},
      {"rear burning, not leant yet: the front waits", 0.0, 0.0, {litRear, rocketR}, {false, false}},
      {"rear burning, leant far enough: the front joins", 0.0, -frame::cruiseLean, {litRear, rocketR},
       {false, true}},
      {"rear burning alone long enough: the front joins", 0.0, 0.0, {longLitRear, rocketR}, {false, true}},
      {"rear burning: the middle one is kept", 0.0, -frame::cruiseLean, {litRear, rocketMid, rocketR},
       {false, false, true}},
      {"both sides burning: nothing more", 0.0, -frame::cruiseLean, {litRear, with(rocketR, true, true, 100)},
       {false, false}},
      {"at speed and level: the pair, as when hovering", frame::cruiseSpeed, 0.0, {rocketL, rocketR},
       {true, true}},
      {"only a front rocket left while slow: it would tip the craft back", 0.0, 0.0,
       {with(rocketL, false, true, 0), rocketR}, {false, false}},
      {"slow, but its turbine built leaning forward: the pair, level", 0.0, 0.0,
       {rocketL, rocketR, leaning(turbineR, frame::cruiseLean, 0.0)}, {true, true, false}},
      {"slow, its turbine built leaning forward a little: the rear still tips it", 0.0, 0.0,
       {rocketL, rocketR, leaning(turbineR, frame::cruiseLean / 4, 0.0)}, {true, false, false}},
      {"slow, a booster built lying forward: the rear still tips it", 0.0, 0.0,
       {rocketL, leaning(rocketMid, 1.5), rocketR}, {true, false, false}},
  };
  for (const Case& c : cases) {
    CraftView view;
    view.climb = -50.0;
    view.speed = c.speed;
    view.tilt = c.tilt;
    view.thrusters = c.thrusters;
    EXPECT_EQ(frame::botRules(view, 0.0, true).tap, c.tap) << c.what;
  }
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
  // Two rockets; two turbines and a rocket.
  for (const char* id : {"6", "v"}) {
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
        turbineRan |= turbine->state == "on";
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
