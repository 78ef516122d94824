// The gas rules on the booted game: the constant tank count, the reload clock read from the
// saved game, the time until full, and refuelling of the craft's button row by a gas can.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "booted_fixture.h"
#include "entities/gadgetpropeller.h"
#include "entities/gadgetthrust.h"
#include "entities/gadgetturbine.h"
#include "entities/thrusters.h"
#include "frame/table.h"
#include "state/savedgame.h"

namespace {

// The economy's tests, on the booted game.
using EconomyGame = game_test::BootedGame;
using frame::CMenuController;

constexpr double kUnixTimeOf2000 = 946684800.0;

// The wall clock's now (seconds since 1970 UTC), read through the platform's date clock.
double wallNow(const platform::Platform& platform) { return kUnixTimeOf2000 + platform.secondsSince2000(); }

// A stored timestamp `ago` seconds before the wall clock's now (after it when negative).
frame::TablePtr stampBefore(const platform::Platform& platform, double ago) {
  const double at = wallNow(platform) - ago;
  const double seconds = std::floor(at);
  frame::TablePtr stamp = frame::newTable();
  stamp->append(seconds);
  stamp->append(std::round((at - seconds) * 1e9));
  return stamp;
}

TEST_F(EconomyGame, TheTankCountIsAlwaysTenWhateverTheSavedGameSays) {
  start();
  for (double gas : {0.0, 1.0, 5.0, 9.0, 42.0}) {
    state::savedgame().set("gas", gas);
    state::savedgame().set("gasMaxFill", gas);
    EXPECT_EQ(CMenuController::getGas(), 10.0) << gas;
    EXPECT_EQ(state::savedgame().amount("gas"), gas) << "reading changes nothing";
  }
  // What a run start does, however often: never refused, and gas ends at 9.
  for (int run = 0; run < 5; ++run) {
    ASSERT_GT(CMenuController::getGas(), 0.0);
    CMenuController::setGas(CMenuController::getGas() - 1);
  }
  EXPECT_EQ(state::savedgame().amount("gas"), 9.0);
  CMenuController::addOneGas();
  EXPECT_EQ(state::savedgame().amount("gas"), 10.0);
}

TEST_F(EconomyGame, ReloadClockAndTimeUntilFullFollowTheSavedFields) {
  start();
  struct Case {
    double reload, ago, maxFill, untilNext, untilFull;
  } cases[] = {
      {120, 30, 5, 90, 90 + (5 - 10 - 1) * 120.0},  // the initial tanks: negative, no reminder
      {120, 30, 10, 90, 0},                         // full: exactly the constant count
      {120, 30, 12, 90, 90 + 1 * 120.0},
      {60, 200, 11, -140, -140},                    // overdue: the clock runs negative
      {120, 0, 13, 120, 120 + 2 * 120.0},
  };
  for (const Case& c : cases) {
    state::savedgame().set("gasReloadSeconds", c.reload);
    state::savedgame().set("gasMaxFill", c.maxFill);
    state::savedgame().set("lastGasChange", stampBefore(*platform_, c.ago));
    EXPECT_NEAR(CMenuController::secondsUntilNextGas(), c.untilNext, 1e-5) << c.reload << "/" << c.ago;
    EXPECT_NEAR(controller()->timeUntilFull(), c.untilFull, 1e-5) << c.maxFill;
  }
}

TEST_F(EconomyGame, TheGasClockIsTheWallClockAndATimeFromTheFutureCountsAsNow) {
  start();
  // A new saved game starts its gas clock at the wall clock's now, a time that means the same
  // after the machine restarts.
  const frame::TablePtr created = state::savedgame().table("lastGasChange");
  ASSERT_NE(created, nullptr);
  ASSERT_TRUE(created->get(1).isNumber() && created->get(2).isNumber());
  EXPECT_NEAR(created->get(1).number() + created->get(2).number() * 1e-9, wallNow(*platform_), 0.5);
  EXPECT_NEAR(CMenuController::secondsUntilNextGas(), 120.0, 0.5);

  // The clock set back after a change: the change counts as made now, never as a wait longer
  // than one reload.
  state::savedgame().set("gasReloadSeconds", 120);
  state::savedgame().set("gasMaxFill", 12);
  for (double ahead : {0.5, 60.0, 3600.0, 86400.0 * 365}) {
    state::savedgame().set("lastGasChange", stampBefore(*platform_, -ahead));
    EXPECT_DOUBLE_EQ(CMenuController::secondsUntilNextGas(), 120.0) << ahead;
    EXPECT_DOUBLE_EQ(controller()->timeUntilFull(), 120.0 + 120.0) << ahead;
  }
  // A stamp of another clock (a small count of seconds since some boot) lies long ago: due.
  frame::TablePtr old = frame::newTable();
  old->append(5000);
  old->append(0);
  state::savedgame().set("lastGasChange", old);
  EXPECT_LT(CMenuController::secondsUntilNextGas(), -1e9);
}

TEST_F(EconomyGame, ANewSavedGameIsNeverDueAReminder) {
  start();
  EXPECT_LE(controller()->timeUntilFull(), 1.0);
}

// The first part record of that class in a built vehicle file.
nlohmann::json partRecord(const std::string& file, const std::string& className) {
  std::ifstream in(std::string(AEROBOLT_BINARY_DIR) + "/data/prefabs/" + file);
  const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
  for (const nlohmann::json& record : document)
    if (record.value("class", "") == className) return record;
  ADD_FAILURE() << "no " << className << " in " << file;
  return {};
}

TEST_F(EconomyGame, AGasCanRefillsPropellersAndTurbinesButNotRockets) {
  start();
  entities::registerThrusterGadgets();  // the thruster classes, whether or not boot added them
  nlohmann::json document = nlohmann::json::array();
  const struct {
    const char* file;
    const char* className;
    const char* name;
    float x;
  } parts[] = {{"c2.veh", "Propeller", "p_prop", -600}, {"c2.veh", "Turbine", "t_turbine", 0},
               {"7.veh", "Rocket", "r_rocket", 600}};
  for (const auto& part : parts) {
    nlohmann::json record = partRecord(part.file, part.className);
    record["name"] = part.name;
    record["position"] = {{"x", part.x}, {"y", 0}, {"z", 0}};
    document.push_back(record);
  }
  CMenuController& c = *controller();
  ASSERT_TRUE(c.loadVehicle(document, std::nullopt, false).has_value());
  ASSERT_EQ(c.orderedGadgetList.size(), 3u);
  auto* prop = dynamic_cast<entities::CGadgetPropeller*>(c.orderedGadgetList[0].gadget);
  auto* turbine = dynamic_cast<entities::CGadgetTurbine*>(c.orderedGadgetList[1].gadget);
  auto* rocket = dynamic_cast<entities::CGadgetThrust*>(c.orderedGadgetList[2].gadget);
  ASSERT_TRUE(prop && turbine && rocket);
  ASSERT_GT(prop->fullFuel, 0.0);
  ASSERT_GT(turbine->fullFuel, 0.0);

  prop->fuel = 0.0;
  prop->state = entities::ChargedState::nofuel;
  turbine->fuel = 0.0;
  turbine->state = entities::ChargedState::nofuel;
  rocket->fuel = 0.0;
  rocket->state = entities::BurnState::empty;
  c.refuel();
  EXPECT_EQ(prop->fuel, prop->fullFuel);
  EXPECT_NE(prop->state, entities::ChargedState::nofuel);
  EXPECT_EQ(turbine->fuel, turbine->fullFuel);
  EXPECT_NE(turbine->state, entities::ChargedState::nofuel);
  EXPECT_EQ(rocket->fuel, 0.0);
  EXPECT_EQ(rocket->state, entities::BurnState::empty);

  // Without a craft there is nothing to refill.
  c.deleteVehicle();
  c.refuel();
}

}  // namespace
