// The fourteen crafts of the catalogue, loaded on the test stand with the real part classes:
// each reads without error, carries one hero and writes itself back to the same craft; every
// joinable overlap gets one joint; each climbs with its buttons used, the hero in his seat; and
// hard landings break joints with a crash each.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "frame/collider2d.h"
#include "engine/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Units.h"
#include "engine/sound/SoundEnvironment.h"
#include "entities/craftcatalogue.h"
#include "entities/gadgetlib.h"
#include "entities/gadgetwheel.h"
#include "entities/gadgetwheelsuspension.h"
#include "entities/jointcomponent.h"
#include "entities/vehiclefile.h"
#include "frame/CGameComponent.h"
#include "frame/Screen.h"
#include "frame/core.h"
#include "frame/engineclasses.h"
#include "app/flytest.h"
#include "frame/mthread.h"
#include "frame/sound.h"
#include "platform/Platform.h"
#include "stand_fixture.h"

namespace {

using nlohmann::json;

class Crafts : public stand_test::StandGame {
 protected:
  void SetUp() override { startStand("crafts"); }

  // The craft's file as the reader sees it.
  json fileRecords(const std::string& id) {
    const auto text = platform_->files().readFile(entities::vehicleFilePath(id));
    EXPECT_TRUE(text.has_value()) << id;
    return text ? entities::readVehicleFile(*text) : json::array();
  }
  void key(const std::string& name, bool down) {
    platform::Event e;
    e.kind = down ? platform::Event::Kind::KeyDown : platform::Event::Kind::KeyUp;
    e.name = name;
    platform_->pushEvent(e);
  }
  // The hero's place in the frame of the craft's first structural part (turning with the craft;
  // a wheel turns on its own).
  engine::Vec2 heroFromCraft() const {
    for (const auto& part : stand->gadgets) {
      if (part->getName() != "CGadgetStruct" || !part->body) continue;
      const engine::Vec2 d = stand->tobbin->body->position() - part->body->position();
      const float a = -part->body->angle();
      return {d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
    }
    return {};
  }
  // The lowest point of the craft as loaded, from its records' turned extents.
  float lowestPoint() {
    float lowest = 0.0f;
    for (const json& record : stand->getVehicle()) {
      const json& size = record["size"];
      const float w = size.is_number() ? size.get<float>() : size.value("x", 0.0f);
      const float h = size.is_number() ? size.get<float>() : size.value("y", 0.0f);
      const float angle = record.value("rotation", 0.0f);
      const float half = 0.5f * (std::abs(w * std::sin(angle)) + std::abs(h * std::cos(angle)));
      lowest = std::min(lowest, record["position"].value("y", 0.0f) - half);
    }
    return lowest;
  }
  // The ground just under the craft, and a second to settle on it. Under flight gravity a craft
  // dropped from higher is still falling a second later, and one whose keys go down then spends
  // its first lift on stopping (the Chopper then hardly climbs).
  void settleOnGround() {
    stand->setGround(lowestPoint() - 2.0f);
    for (int i = 0; i < 60; ++i) engine_->runFrame();
  }
  // The heights the run's crafts stand on: the ground blocks' tops, the post's under crafts 2, 3.
  static constexpr float courseGround = -810.5f;
  static constexpr float postTop = -306.0f;
  // Ouches played so far (Tobbin's).
  int ouches() const {
    int n = 0;
    for (const auto& play : audio_.plays) n += play.path.find("ouch") != std::string::npos;
    return n;
  }
  // Crash sounds played so far.
  int crashes() const {
    int n = 0;
    for (const auto& play : audio_.plays) n += play.path.rfind("data/sounds/fx_crash_", 0) == 0;
    return n;
  }

};

// Every value of the file's record is in the saved one: numbers within a hundredth.
void expectContains(const json& saved, const json& file, const std::string& where) {
  for (auto it = file.begin(); it != file.end(); ++it) {
    const std::string at = where + "." + it.key();
    ASSERT_TRUE(saved.contains(it.key())) << at;
    const json& value = saved[it.key()];
    if (it->is_object())
      expectContains(value, *it, at);
    else if (it->is_number())
      EXPECT_NEAR(value.get<double>(), it->get<double>(), 0.01) << at;
    else
      EXPECT_EQ(value, *it) << at;
  }
}

TEST_F(Crafts, EveryCraftReadsCarriesOneHeroAndWritesItselfBack) {
  for (const std::string& id : entities::supportedVehicles()) {
    SCOPED_TRACE(id);
    const json file = fileRecords(id);
    stand->loadCraft(id, std::nullopt, 4096.0);
    const json craft = stand->dumpFields()["craft"];
    EXPECT_TRUE(craft["error"].is_null()) << craft["error"];
    ASSERT_EQ(stand->gadgets.size(), file.size());
    int heroes = 0;
    for (const auto& part : stand->gadgets) heroes += part->getName() == "CGadgetTobbin";
    EXPECT_EQ(heroes, 1);
    ASSERT_NE(stand->tobbin, nullptr);
    EXPECT_EQ(craft["partsLost"], 0) << "every part is joined to the craft";
    EXPECT_TRUE(stand->orderedGadgetList.size() == 2 || stand->orderedGadgetList.size() == 3)
        << "two or three buttons get keys";

    // The file is in the writer's order, and what the craft writes holds what the file says.
    const json written = stand->getVehicle();
    ASSERT_EQ(written.size(), file.size());
    for (std::size_t i = 0; i < file.size(); ++i) expectContains(written[i], file[i], file[i]["name"].get<std::string>());
    EXPECT_EQ(json::parse(entities::writeVehicleFile(file.get<std::vector<json>>())), file);

    // Read again, the written craft is the same craft.
    const auto parts = stand->loadVehicle(written, std::nullopt, true);
    ASSERT_TRUE(parts.has_value());
    const json again = stand->getVehicle();
    ASSERT_EQ(again.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) expectContains(again[i], written[i], "again");
  }
}

TEST_F(Crafts, OneJointPerJoinableOverlap) {
  const std::set<std::string> wheels = {"CGadgetWheel", "CGadgetWheelSuspension"};
  for (const std::string& id : entities::supportedVehicles()) {
    SCOPED_TRACE(id);
    stand->loadCraft(id, std::nullopt, 4096.0);
    // A wheel holds one joint it makes itself; the hero none; a part that comes first before a
    // suspension wheel welds it rigidly.
    std::set<const entities::CGadget*> wheelJoined;
    std::size_t expected = 0;
    for (const auto& [a, b] : stand->getOverlaps()) {
      if (a == stand->tobbin || b == stand->tobbin) continue;
      const bool aWheel = wheels.count(a->getName()) != 0, bWheel = wheels.count(b->getName()) != 0;
      if (aWheel && bWheel) continue;
      const entities::CGadget* wheel =
          aWheel ? a : (bWheel && b->getName() == "CGadgetWheel" ? b : nullptr);
      if (wheel) {
        if (wheelJoined.count(wheel)) continue;
        wheelJoined.insert(wheel);
      }
      ++expected;
    }
    EXPECT_EQ(stand->vehicleJoints.size(), expected);
    EXPECT_EQ(stand->tobbin->collider->groupIndex(), 0) << "the hero rides unjoined";
  }
}

// The catalogue's values of a part kind, as its records carry them.
TEST_F(Crafts, EveryThrusterWheelAndWingCarriesItsCatalogueValues) {
  for (const std::string& id : entities::supportedVehicles()) {
    for (const json& record : fileRecords(id)) {
      const std::string cls = record.value("class", "");
      const std::string where = id + " " + record.value("name", "");
      if (cls == "Tobbin") continue;
      const entities::GadgetDef* def = entities::getGadgetByClass(cls);
      ASSERT_NE(def, nullptr) << where;
      EXPECT_EQ(record.value("inherit", ""), def->inherit) << where;
      if (def->density) {
        EXPECT_DOUBLE_EQ(record.value("density", 0.0), *def->density) << where;
      }
      if (def->weldStrength) {
        EXPECT_DOUBLE_EQ(record.value("weldStrength", 0.0), *def->weldStrength) << where;
      }
      for (const char* key : {"power", "fuel", "delay", "area"}) {
        const std::optional<double> want = key == std::string("power") ? def->power
                                           : key == std::string("fuel")  ? def->fuel
                                           : key == std::string("delay") ? def->delay
                                                                         : def->area;
        if (want) {
          EXPECT_DOUBLE_EQ(record.value(key, -1.0), *want) << where << " " << key;
        }
      }
      // Structural pieces take any size; every other kind keeps its catalogue size.
      if (def->inherit == "CGadgetStruct") continue;
      if (def->diameter) {
        EXPECT_DOUBLE_EQ(record["size"].get<double>(), *def->diameter) << where;
      }
      if (def->size) {
        EXPECT_DOUBLE_EQ(record["size"]["x"].get<double>(), def->size->x) << where;
        EXPECT_DOUBLE_EQ(record["size"]["y"].get<double>(), def->size->y) << where;
      }
    }
  }
}

TEST_F(Crafts, EverySuspensionWheelSprings) {
  // A suspension wheel springs only when it makes its own joint: its name comes first of the
  // parts it meets.
  int wheels = 0;
  for (const std::string& id : entities::supportedVehicles()) {
    SCOPED_TRACE(id);
    stand->loadCraft(id, std::nullopt, 4096.0);
    for (const auto& part : stand->gadgets)
      if (const auto* wheel = dynamic_cast<const entities::CGadgetWheelSuspension*>(part.get())) {
        ++wheels;
        ASSERT_NE(wheel->joint(), nullptr) << wheel->getSceneObject()->name() << " is held by a spring";
        EXPECT_EQ(wheel->joint()->kind(), engine::JointKind::wheel);
      }
  }
  EXPECT_GE(wheels, 2) << "the Pogo Flyer's and the V-Takeoff's";
}

TEST_F(Crafts, TheFirstCraftsButtonsAreItsTwoRockets) {
  // The guided tour points at the two leftmost buttons as "the left rocket" and "the right
  // rocket": the first craft has those two and nothing else, left to right.
  stand->loadCraft(entities::supportedVehicle(1), std::nullopt, 4096.0);
  ASSERT_EQ(stand->orderedGadgetList.size(), 2u);
  const entities::CGadget& left = *stand->orderedGadgetList[0].gadget;
  const entities::CGadget& right = *stand->orderedGadgetList[1].gadget;
  EXPECT_EQ(left.getName(), "CGadgetThrust");
  EXPECT_EQ(right.getName(), "CGadgetThrust");
  EXPECT_LT(left.getSceneObject()->worldPosition().x, right.getSceneObject()->worldPosition().x);
}

TEST_F(Crafts, StandingAtTheStartBreaksNothingAndMakesNoSound) {
  // Where the run puts it: on the course's ground, or the post under crafts 2 and 3. Two seconds
  // of standing: no joint gives way, nobody cries out, nothing knocks, the craft barely moves.
  for (int index = 1; index <= 14; ++index) {
    const std::string id = entities::supportedVehicle(index);
    SCOPED_TRACE(id);
    stand->deleteVehicle();
    stand->setGround(index == 2 || index == 3 ? postTop : courseGround);
    engine_->runFrame();
    stand->loadCraft(id, std::nullopt, 4096.0);
    const std::size_t soundsBefore = audio_.plays.size();
    const engine::Vec2 start = stand->tobbin->body->position();
    for (int i = 0; i < 120; ++i) engine_->runFrame();
    EXPECT_EQ(stand->jointsBroken, 0);
    EXPECT_FALSE(stand->touchDownTime.has_value());
    for (std::size_t i = soundsBefore; i < audio_.plays.size(); ++i)
      ADD_FAILURE() << "played " << audio_.plays[i].path;
    const engine::Vec2 moved = stand->tobbin->body->position() - start;
    EXPECT_LT(std::hypot(double(moved.x), double(moved.y)), 20.0) << "the hero settles in place";
    double heroImpulse = 0.0, groundImpulse = 0.0;
    for (const auto& p : stand->peaks) {
      heroImpulse = std::max(heroImpulse, p.heroImpulse);
      groundImpulse = std::max(groundImpulse, p.groundImpulse);
    }
    // Well below the hit sounds' threshold (a loudness of 0.35, an impulse of 0.287).
    EXPECT_LT(heroImpulse, 0.25);
    EXPECT_LT(groundImpulse, 0.25);
  }
}

TEST_F(Crafts, EachCraftClimbsWithItsButtonsUsed) {
  // The climb is read from the world, not from pictures.
  // Every button pressed at once, turbines held, the others tapped (rockets and cans light on a
  // press, propellers start on a tap and give no lift while held); how far the hero rises at
  // least within eight seconds, standing where the run puts the craft; the hero keeps his seat
  // and the craft its parts up to the top of the climb. The soda crafts push mostly along the
  // ground and rise little.
  // The soda crafts light their cans one a second after the other (at once they would throw the
  // hero out), and the Walker jumps on its rockets (its turbine, leaning far forward, drives it
  // along the ground).
  struct Row {
    int index;
    double climb;
    double spacing = 0.0;  // seconds between the presses, left to right
    std::string only;      // the keys pressed; empty: all
  };
  // Each climb is some two thirds of what the craft climbs so.
  const Row rows[] = {{1, 3000, 0.0, ""},   {2, 90, 1.0, ""},     {3, 20, 1.0, ""},     {4, 30000, 0.0, ""},
                      {5, 600, 0.0, ""},    {6, 2000, 0.0, ""},   {7, 9000, 0.0, ""},   {8, 1200, 0.0, "qp"},
                      {9, 700, 0.0, ""},    {10, 3500, 0.0, ""},  {11, 6000, 0.0, ""},  {12, 30000, 0.0, ""},
                      {13, 30000, 0.0, ""}, {14, 3500, 0.0, ""}};
  for (const Row& row : rows) {
    const std::string id = entities::supportedVehicle(row.index);
    SCOPED_TRACE(id);
    stand->setGround(row.index == 2 || row.index == 3 ? postTop : courseGround);
    stand->loadCraft(id, std::nullopt, 4096.0);
    for (int i = 0; i < 30; ++i) engine_->runFrame();
    const double rest = heroY();
    const engine::Vec2 seat = heroFromCraft();
    struct Press {
      std::string key;
      bool held;
      int frame;
    };
    std::vector<Press> presses;
    for (const auto& entry : stand->orderedGadgetList) {
      const std::string& k = entry.gadget->buttonHardware;
      if (!row.only.empty() && row.only.find(k) == std::string::npos) continue;
      presses.push_back({k, entry.gadget->getName() == "CGadgetTurbine",
                         static_cast<int>(presses.size() * row.spacing * 60.0)});
    }
    // Up to the top of the climb: once the hero falls again the flight is over.
    double highest = rest, strayed = 0.0;
    for (int i = 0; i < 480; ++i) {
      for (const Press& p : presses) {
        if (i == p.frame) key(p.key, true);
        if (i == p.frame + 1 && !p.held) key(p.key, false);
      }
      engine_->runFrame();
      highest = std::max(highest, heroY());
      const engine::Vec2 off = heroFromCraft() - seat;
      strayed = std::max(strayed, std::hypot(double(off.x), double(off.y)));
      if (highest - rest > row.climb && stand->tobbin->body->velocity().y < -300.0f) break;
    }
    for (const Press& p : presses)
      if (p.held) key(p.key, false);
    engine_->runFrame();
    EXPECT_GT(highest - rest, row.climb) << "the hero rises within eight seconds";
    // The Spider's rider shifts some 67 units in his seat under its three rockets' 3.3 g.
    EXPECT_LT(strayed, 80.0) << "the hero stays in his seat";
    EXPECT_FALSE(stand->touchDownTime.has_value()) << "the hero stays aboard";
    EXPECT_EQ(stand->dumpFields()["craft"]["partsLost"], 0);
    EXPECT_EQ(stand->jointsBroken, 0);
  }
}

TEST_F(Crafts, ACrashBreaksWeldsAndHurtsTheHeroALandingDoesNot) {
  // Dropped flat onto the ground under flight gravity from the height that gives the landing
  // speed v (world units per second): h = v² / 2g. A hop's landing at 200 holds and is quiet; a
  // fall from flight height, 1 600 (13 m), breaks welds with a crash each and the hero cries out
  // (the light Chopper lands flat on its floor: it holds, its hero cries out).
  struct Row {
    int index;
    float speed;
    bool breaks, hurts;
  };
  const Row rows[] = {{1, 200.0f, false, false},  {1, 1600.0f, true, true},  {6, 200.0f, false, false},
                      {6, 1600.0f, true, true},   {9, 200.0f, false, false},  {9, 1600.0f, true, true},
                      {5, 200.0f, false, false},  {5, 1600.0f, false, true},  {13, 200.0f, false, false},
                      {13, 1600.0f, true, true}};
  const float g = engine::kStandardGravity * engine::kUnitsPerMetre;
  for (const Row& row : rows) {
    const std::string id = entities::supportedVehicle(row.index);
    SCOPED_TRACE(id + " at " + std::to_string(row.speed));
    const float drop = row.speed * row.speed / (2.0f * g);
    stand->setGround(courseGround - drop);
    stand->loadCraft(id, std::nullopt, 4096.0);
    const int crashesBefore = crashes();
    const int ouchesBefore = ouches();
    // The fall, then two seconds on the ground.
    const int frames = static_cast<int>(row.speed / g * 60.0f) + 120;
    float fastest = 0.0f;
    for (int i = 0; i < frames; ++i) {
      engine_->runFrame();
      fastest = std::max(fastest, -stand->tobbin->body->velocity().y);
    }
    EXPECT_GT(fastest, 0.9f * row.speed) << "the landing speed";
    EXPECT_LT(fastest, 1.3f * row.speed) << "the landing speed";
    int broken = 0;
    for (const engine::ObjectPtr& object : stand->vehicleJoints)
      if (const auto* weld = entities::CJointComponent::find(*object, "weld")) broken += weld->broken();
    if (row.breaks) {
      EXPECT_GT(broken, 0);
    } else {
      EXPECT_EQ(broken, 0);
    }
    if (row.hurts) {
      EXPECT_GT(ouches() - ouchesBefore, 0) << "a crash hurts";
    } else {
      EXPECT_EQ(ouches() - ouchesBefore, 0) << "a hop's landing does not";
    }
    EXPECT_EQ(stand->jointsBroken, broken);
    EXPECT_EQ(crashes() - crashesBefore, broken) << "one crash per broken joint";
  }
}

TEST_F(Crafts, AFallFromFlightHeightTakesOneToThreeSeconds) {
  // The hero thrown from his craft at the height of the walls' lower edges (12 m over the
  // ground) and of their tops (34 m) reaches the ground within one to three seconds.
  for (const float height : {1200.0f, 3400.0f}) {
    SCOPED_TRACE(height);
    stand->loadCraft(entities::supportedVehicle(1), std::nullopt, 4096.0);
    std::vector<engine::SceneObject*> parts;
    for (const auto& part : stand->gadgets)
      if (part.get() != stand->tobbin) parts.push_back(part->getSceneObject().get());
    for (engine::SceneObject* part : parts) stand->removeGadget(part);
    stand->setGround(static_cast<float>(heroY()) - 82.0f - height);
    const double start = engine_->worldTime();
    for (int i = 0; i < 600 && !stand->touchDownTime; ++i) engine_->runFrame();
    ASSERT_TRUE(stand->touchDownTime.has_value());
    const double fell = *stand->touchDownTime - start;
    EXPECT_GE(fell, 1.0);
    EXPECT_LE(fell, 3.0);
  }
}

}  // namespace
