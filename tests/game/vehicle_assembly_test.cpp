// Assembling crafts from vehicle files in a real headless engine: which overlaps are joined,
// the button row, writing the craft back, and files that do not load.

#include <algorithm>
#include <filesystem>
#include <set>

#include "entities/gadgetlib.h"
#include "entities/hero.h"
#include "entities/jointcomponent.h"
#include "entities/thrusters.h"
#include "entities/vehiclefile.h"
#include "entities/vehicleowner.h"
#include "entities/wheelsprops.h"
#include "gadget_fixture.h"

namespace {

using entities::CGadget;
using gadget_test::GadgetWorld;
using nlohmann::json;

// The craft's owner as the controller is, with the alert caught.
struct Owner : entities::VehicleOwner {
  // Grows for as long as the fixture lives and is never cleared here, so tests compare its size
  // before and after a load or expect a running total.
  std::vector<std::string> alerts;
  // Set this before a load: the button keys are given out while the craft is built, so a later
  // change does not reach parts already in the row.
  bool controller = false;
  bool gameControllerConnected() const override { return controller; }
  void showVehicleError(const std::string& message) override {
    alerts.push_back(message);
    // The base handler still runs after the capture, so a test can check what it does as well as
    // the message.
    VehicleOwner::showVehicleError(message);
  }
};

// Only the name and x differ between horns. At 139 wide, two horns 50 apart overlap, while two
// horns 300 apart do not.
json horn(const std::string& name, float x) {
  return {{"inherit", "TestGadgetHorn"}, {"name", name}, {"size", {{"x", 139}, {"y", 75}}},
          {"position", {{"x", x}, {"y", 0}, {"z", 0}}}};
}

class Assembly : public GadgetWorld {
 protected:
  // The craft goes before the engine, as the controller's does when the menu scene goes.
  void TearDown() override {
    // This may run on an owner that is already empty, since a test can delete the craft itself, so
    // deleteVehicle must stand being called twice.
    owner.deleteVehicle();
    GadgetWorld::TearDown();
  }
  // Keeps both the order of the pairs and the order within each pair, so comparing with a literal
  // list checks the two orders at once.
  std::vector<std::string> names(const std::vector<std::pair<CGadget*, CGadget*>>& pairs) {
    std::vector<std::string> out;
    for (const auto& [a, b] : pairs) out.push_back(a->so->name() + "+" + b->so->name());
    return out;
  }
  // GoogleTest builds a new fixture object for each test, so every test starts with no craft, no
  // alerts and no controller.
  Owner owner;
};

// Overlapping and being joined are separate steps: getOverlaps reports three pairs for this craft,
// but only the two planks get a joint. The hero pair and the horn pair touch and stay loose.
TEST_F(Assembly, OneJointPerJoinableOverlapMadeByTheSmallerName) {
  owner.editorVehicleDoLoad("test_weld");
  ASSERT_EQ(owner.gadgets.size(), 6u);
  EXPECT_TRUE(logged("load vehicle: prefabs/test_weld.veh"));
  EXPECT_TRUE(logged("*** LOAD VEHICLE *** DONe"));
  EXPECT_EQ(names(owner.getOverlaps()), (std::vector<std::string>{"a_plank+b_plank", "a_plank+d_hero", "e_horn+f_horn"}));
  ASSERT_EQ(owner.vehicleJoints.size(), 1u);
  const auto* weld = entities::CJointComponent::find(*owner.vehicleJoints[0], "weld");
  ASSERT_NE(weld, nullptr);
  EXPECT_EQ(weld->firstObject(), "a_plank");
  EXPECT_EQ(weld->secondObject(), "b_plank");
  EXPECT_FLOAT_EQ(weld->joint()->breakThreshold(), 40.0f);
  ASSERT_NE(owner.tobbin, nullptr);
  EXPECT_EQ(owner.tobbin->so->name(), "d_hero");
  EXPECT_EQ(owner.tobbin->collider->groupIndex(), 0) << "the hero is never welded";
  // The parts outside the weld keep group 0. The two planks are left out of this check because
  // they are the joined pair.
  for (const auto& g : owner.gadgets) {
    if (g->so->name() == "e_horn" || g->so->name() == "f_horn" || g->so->name() == "c_beam") {
      EXPECT_EQ(g->collider->groupIndex(), 0) << g->so->name();
    }
  }
}

// The document order, m_right, z_left, a_mid, matches neither list. The button row sorts by x
// (-100, 0, 100), while the fixed step list starts with a_mid and ends with z_left, which is name
// order.
TEST_F(Assembly, ButtonRowAndFixedStepList) {
  const json document = {horn("m_right", 100.0f), horn("z_left", -100.0f), horn("a_mid", 0.0f)};
  const auto parts = owner.loadVehicle(document, std::nullopt, false);
  ASSERT_TRUE(parts.has_value());
  ASSERT_EQ(owner.orderedGadgetList.size(), 3u);
  const std::vector<std::pair<std::string, std::string>> expected = {{"z_left", "q"}, {"a_mid", "o"}, {"m_right", "p"}};
  // Three buttons share a width of 1024, so each gets a step of 1024 / 3 = 341.33, split into
  // 184.17 of button and 157.16 of padding. The first starts half a padding in from the left edge:
  // -512 + 78.58 = -433.42. The next ones follow one step apart.
  const std::vector<float> xs = {-433.42f, -92.09f, 249.25f};
  for (std::size_t i = 0; i < 3; ++i) {
    const CGadget& part = *owner.orderedGadgetList[i].gadget;
    EXPECT_EQ(part.so->name(), expected[i].first);
    EXPECT_EQ(part.buttonHardware, expected[i].second);
    EXPECT_EQ(part.buttonShader, nullptr) << "no icon loaded; the key works without";
    EXPECT_NEAR(part.buttonX, xs[i], 0.01f);
    EXPECT_NEAR(part.buttonSize, 184.17f, 0.01f);
    EXPECT_FLOAT_EQ(part.buttonY, 683.0f - 320.0f);
  }
  EXPECT_NEAR(owner.gadgetButtonPosX, -433.42f, 0.01f);
  EXPECT_NEAR(owner.gadgetButtonPadding, 157.16f, 0.01f);
  ASSERT_EQ(owner.fixedUpdateGadgetList.size(), 3u);
  EXPECT_EQ(owner.fixedUpdateGadgetList[0]->so->name(), "a_mid");
  EXPECT_EQ(owner.fixedUpdateGadgetList[2]->so->name(), "z_left");
  EXPECT_TRUE(owner.vehicleJoints.empty()) << "weld off";

  // The second load replaces the first craft, so the lists hold two parts and not five. With two
  // buttons only the outer keys are used. Joining is on this time, so the empty joint list comes
  // from the parts being horns.
  owner.controller = true;
  owner.loadVehicle(json{horn("x", 0.0f), horn("y", 50.0f)}, std::nullopt, true);
  ASSERT_EQ(owner.orderedGadgetList.size(), 2u);
  EXPECT_EQ(owner.orderedGadgetList[0].gadget->buttonHardware, "joystick l1");
  EXPECT_EQ(owner.orderedGadgetList[1].gadget->buttonHardware, "joystick r1");
  EXPECT_TRUE(owner.vehicleJoints.empty()) << "two horns are not joined";
}

// Goes from craft to records to text and back to a craft, then compares the records. A field lost
// by the writer, the reader or the loader would show as a difference.
TEST_F(Assembly, WritingTheCraftBackGivesTheSameCraft) {
  owner.editorVehicleDoLoad("test_planks");
  ASSERT_EQ(owner.gadgets.size(), 3u);
  const json first = owner.getVehicle();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0]["name"], "beam");
  EXPECT_EQ(first[1]["name"], "block");
  EXPECT_EQ(first[2]["name"], "plank");
  EXPECT_EQ(first[2]["size"], (json{{"x", 256}, {"y", 70}}));
  EXPECT_EQ(first[0]["maskbits"], 127);
  EXPECT_EQ(first[1]["static"], true);
  // The reader's result is a JSON array, which loadVehicle takes as it is, while the writer wants
  // a vector of records, hence the conversion.
  const json back = entities::readVehicleFile(entities::writeVehicleFile(first.get<std::vector<json>>()));
  owner.loadVehicle(back, std::nullopt, true);
  EXPECT_EQ(owner.getVehicle(), first);
}

TEST_F(Assembly, OffsetMovesEveryPartAndDropsDepth) {
  json document = {horn("a", 10.0f)};
  // Depth has to start at something other than zero, or the check below would pass even if z were
  // kept.
  document[0]["position"]["z"] = 5;
  // The offset is added to each part's own position: 10 + 4000 = 4010 in x. It has no z, and the
  // part's z of 5 ends as 0.
  owner.loadVehicle(document, engine::Vec2{4000.0f, 0.0f}, true);
  ASSERT_EQ(owner.gadgets.size(), 1u);
  EXPECT_EQ(owner.gadgets[0]->so->worldPosition(), (engine::Vec3{4010.0f, 0.0f, 0.0f}));
}

TEST_F(Assembly, LoadingAgainLeavesOnlyTheSecondCraft) {
  owner.editorVehicleDoLoad("test_weld");
  // Both handles are taken before the second load, because that load refills the lists they come
  // from.
  const engine::ObjectPtr firstJoint = owner.vehicleJoints.at(0);
  const engine::ObjectPtr firstPart = owner.gadgets.at(0)->so;
  owner.editorVehicleDoLoad("test_planks");
  EXPECT_EQ(owner.gadgets.size(), 3u);
  EXPECT_EQ(owner.tobbin, nullptr) << "no hero record";
  EXPECT_TRUE(firstJoint->destroyed());
  EXPECT_TRUE(firstPart->destroyed());
  EXPECT_FALSE(firstPart->inScene());
  // The old part is marked destroyed and out of the scene as soon as the load returns. Its parent
  // link is checked only after a frame has run.
  engine().runFrame();
  EXPECT_EQ(firstPart->parent(), nullptr);
}

TEST_F(Assembly, PartsWithoutOverlapFallApart) {
  // The same call joins two planks in test_weld, so joining is on here and the empty list is due
  // to the distance alone.
  owner.editorVehicleDoLoad("test_planks");
  EXPECT_TRUE(owner.vehicleJoints.empty()) << "plank and beam lie 400 apart, their colliders do not touch";
}

TEST_F(Assembly, BrokenJointsAndRemovedParts) {
  owner.editorVehicleDoLoad("test_weld");
  CGadget* hero = owner.tobbin;
  ASSERT_NE(hero, nullptr);
  // Holding the joint object keeps the weld reachable after breakJoints has emptied the owner's
  // list, so its broken state can still be read.
  const engine::ObjectPtr jointObject = owner.vehicleJoints.at(0);
  const auto* weld = entities::CJointComponent::find(*jointObject, "weld");
  // Removing the hero must also clear tobbin, which would otherwise point at a part that is gone.
  // The weld between the planks is not touched, so there is still a joint to break below.
  owner.removeGadget(hero->so.get());
  EXPECT_EQ(owner.tobbin, nullptr);
  EXPECT_EQ(owner.gadgets.size(), 5u);
  owner.breakJoints();
  EXPECT_TRUE(owner.vehicleJoints.empty());
  // This covers the two planks as well: once the joint is broken they return to group 0 like the
  // loose parts.
  for (const auto& g : owner.gadgets) EXPECT_EQ(g->collider->groupIndex(), 0);
  EXPECT_TRUE(weld->broken());
  owner.globalJointBroke(3);  // plays "crash" three times; must not fail headless
  owner.deleteVehicle();
  EXPECT_TRUE(owner.gadgets.empty());
  EXPECT_TRUE(owner.orderedGadgetList.empty());
  EXPECT_TRUE(owner.fixedUpdateGadgetList.empty());
}

TEST_F(Assembly, RemovingAButtonPartTakesItOutOfTheLists) {
  owner.loadVehicle(json{horn("a", 0.0f), horn("b", 300.0f)}, std::nullopt, true);
  // The row is sorted by x, so entry 0 is "a" at 0 and "b" at 300 remains. The part must leave
  // both lists, as either would otherwise keep a pointer to it.
  owner.removeGadget(owner.orderedGadgetList.at(0).gadget->so.get());
  ASSERT_EQ(owner.orderedGadgetList.size(), 1u);
  EXPECT_EQ(owner.orderedGadgetList[0].gadget->so->name(), "b");
  ASSERT_EQ(owner.fixedUpdateGadgetList.size(), 1u);
}

// The kind of failure decides what is left. Text that does not parse, or a missing file, is found
// before the old craft is touched, so its three parts stay. An unknown class is found while
// building, when the old craft is already gone, so only the parts built before it remain.
TEST_F(Assembly, BadFilesAlertAndDoNotCrash) {
  owner.editorVehicleDoLoad("test_planks");
  owner.editorVehicleDoLoad("test_damaged");
  ASSERT_EQ(owner.alerts.size(), 1u) << "text that is not JSON";
  EXPECT_TRUE(loggedStartingWith("Alert\tError\t"));
  EXPECT_EQ(owner.gadgets.size(), 3u) << "the craft before stays";

  owner.editorVehicleDoLoad("test_nothing_here");
  EXPECT_EQ(owner.alerts.size(), 1u) << "a missing file shows no dialog";
  EXPECT_TRUE(logged("prefabs/test_nothing_here.veh\tnot found"));
  EXPECT_EQ(owner.gadgets.size(), 3u);

  owner.editorVehicleDoLoad("test_unknown");
  ASSERT_EQ(owner.alerts.size(), 2u);
  EXPECT_NE(owner.alerts[1].find("CGadgetNobody"), std::string::npos);
  ASSERT_EQ(owner.gadgets.size(), 1u) << "the parts before the error stay";
  EXPECT_EQ(owner.gadgets[0]->so->name(), "plank");

  // The JSON library reads this as an object with the key "not", because the inner list is a pair
  // starting with a string. A document that is not a list loads as an empty craft without failing,
  // and still replaces the craft before it.
  const auto none = owner.loadVehicle(json{{"not", "a list"}}, std::nullopt, true);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  EXPECT_TRUE(owner.gadgets.empty());
}

// The game's own part classes, as boot registers them.
void registerGamePartClasses() {
  entities::registerThrusterGadgets();
  entities::registerWheelAndPropGadgets();
  entities::registerHeroGadgets();
}

// The record of a part of the gadget or the prop library, named "part_under_test" and placed.
json recordUnderTest(const std::string& key) {
  // The gadget library is asked first, so a key found in both libraries gives the gadget.
  const entities::GadgetDef* def = entities::findGadgetDef(entities::gadgetlib(), key);
  if (!def) def = entities::findGadgetDef(entities::proplib(), key);
  // An ASSERT cannot be used in a function that returns a value, so an unknown key is recorded as
  // a failure and the function goes on with an empty object.
  EXPECT_NE(def, nullptr) << key;
  json record = def ? def->record() : json::object();
  record["name"] = "part_under_test";
  // A position already in the record is kept. Every record therefore has the key, which the case
  // that removes "position" from the sprite relies on.
  if (!record.contains("position")) record["position"] = {{"x", 0}, {"y", 0}, {"z", 0}};
  return record;
}

// Whether an error message names the key (quoted) and the part under test.
::testing::AssertionResult namesKeyAndPart(const std::string& message, const std::string& key) {
  // The quotes are part of the search, so "size" is not found inside a longer word.
  if (message.find("\"" + key + "\"") != std::string::npos && message.find("part_under_test") != std::string::npos)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the message does not name \"" << key << "\" and the part: " << message;
}

// A craft file loaded again (the showroom after every run) is built again from what it parsed
// to; a changed text is read afresh, and a bad one alerts every time it comes.
TEST_F(Assembly, TheSameTextLoadsTheSameCraftAndAChangedOrBadTextIsReadAfresh) {
  const std::string two = json{horn("a", 10.0f), horn("b", 300.0f)}.dump();
  const std::string one = json{horn("c", 10.0f)}.dump();
  auto partNames = [&] {
    std::vector<std::string> out;
    for (const auto& g : owner.gadgets) out.push_back(g->so->name());
    return out;
  };
  // Each row gives the state after its load, and alerts is the running total. Bad text leaves "c"
  // in place and counts 1, then 2, so a failure is not remembered as already reported. The good
  // text after it loads with the total still at 2.
  const struct {
    std::string text;
    std::vector<std::string> parts;
    std::size_t alerts;
  } loads[] = {
      {two, {"a", "b"}, 0}, {two, {"a", "b"}, 0}, {one, {"c"}, 0},
      {"[not json", {"c"}, 1}, {"[not json", {"c"}, 2}, {two, {"a", "b"}, 2},
  };
  for (const auto& load : loads) {
    owner.editorVehicleDoLoadText("prefabs/x.veh", load.text);
    EXPECT_EQ(partNames(), load.parts) << load.text;
    EXPECT_EQ(owner.alerts.size(), load.alerts) << load.text;
  }
}

TEST_F(Assembly, ARecordWithoutARequiredKeyIsTheLoadersErrorNamingTheKeyAndThePart) {
  registerGamePartClasses();
  struct Case {
    const char* def;  // the catalogue entry whose record is loaded
    const char* key;  // the key taken out of it
  } cases[] = {
      {"rocket_01", "fuel"},     {"rocket_01", "power"},     {"rocket_01", "delay"},  {"rocket_01", "size"},
      {"rocketx_01", "delay"},   {"soda_can_01", "fuel"},    {"soda_can_01", "power"}, {"soda_can_01", "delay"},
      {"turbine_01", "fuel"},    {"turbine_01", "power"},    {"turbine_01", "size"},  {"propeller_01", "power"},
      {"propeller_01", "size"},  {"wood_plank_01", "size"},  {"bike_horn_01", "size"}, {"wing_01", "area"},
      {"wing_01", "size"},       {"planetail_01", "area"},   {"wheel_01", "size"},    {"wheel_03", "size"},
      {"model", "size"},         {"star", "size"},           {"sprite", "shader"},    {"sprite", "position"},
  };
  // Each case loads the whole record first and then the same record without the key. The first
  // load proves that the record is good, so the alert from the second can only come from the
  // missing key.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.def) + " without \"" + c.key + "\"");
    json record = recordUnderTest(c.def);
    ASSERT_TRUE(record.contains(c.key));

    const std::size_t alerts = owner.alerts.size();
    owner.loadVehicle(json::array({record}), std::nullopt, true);
    // The message after an assertion is evaluated only when it fails, so back() is not called on
    // an empty list when all is well.
    ASSERT_EQ(owner.alerts.size(), alerts) << "the whole record loads: " << owner.alerts.back();
    ASSERT_EQ(owner.gadgets.size(), 1u);

    record.erase(c.key);
    owner.loadVehicle(json::array({record}), std::nullopt, true);
    ASSERT_EQ(owner.alerts.size(), alerts + 1) << "no alert";
    EXPECT_TRUE(namesKeyAndPart(owner.alerts.back(), c.key));
    EXPECT_NE(owner.alerts.back().find(record["inherit"].get<std::string>()), std::string::npos) << "and its class";
    EXPECT_TRUE(loggedStartingWith("Error\t"));
    // The whole record was loaded just before, so this also shows that the earlier craft was taken
    // down.
    EXPECT_TRUE(owner.gadgets.empty()) << "the part that failed leaves nothing";
  }

  // A key of the wrong kind is the same error, naming the key and the part.
  const struct {
    const char* def;
    const char* key;
    json value;
  } wrongKinds[] = {
      {"rocket_01", "power", "strong"},
      {"wood_plank_01", "size", {{"x", "wide"}, {"y", 70}}},
      {"sprite", "shader", 7},
  };
  for (const auto& c : wrongKinds) {
    SCOPED_TRACE(std::string(c.def) + " with a wrong \"" + c.key + "\"");
    json record = recordUnderTest(c.def);
    record[c.key] = c.value;
    const std::size_t alerts = owner.alerts.size();
    owner.loadVehicle(json::array({record}), std::nullopt, true);
    ASSERT_EQ(owner.alerts.size(), alerts + 1);
    EXPECT_TRUE(namesKeyAndPart(owner.alerts.back(), c.key));
  }
}

TEST_F(Assembly, EveryShippedVehicleFileLoadsWithoutAnAlert) {
  registerGamePartClasses();
  // Two files are broken on purpose, for the loader's error path.
  const std::set<std::string> broken = {"test_damaged", "test_unknown"};
  // Counted so that an empty or wrong folder cannot pass: the loop would then check nothing. At
  // least 15 files must load.
  int loaded = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(AEROBOLT_BINARY_DIR) + "/data/prefabs")) {
    if (entry.path().extension() != ".veh") continue;
    const std::string id = entry.path().stem().string();
    if (broken.count(id)) continue;
    SCOPED_TRACE(id);
    // A file that does not parse leaves the craft before it standing, so the check for parts alone
    // could pass on the previous file's craft. The alert count catches that.
    const std::size_t alerts = owner.alerts.size();
    owner.editorVehicleDoLoad(id);
    EXPECT_EQ(owner.alerts.size(), alerts) << (owner.alerts.empty() ? "" : owner.alerts.back());
    EXPECT_FALSE(owner.gadgets.empty());
    ++loaded;
  }
  EXPECT_GT(loaded, 14);
}

}  // namespace
