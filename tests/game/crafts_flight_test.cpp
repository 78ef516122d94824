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

#include "components/collider2d.h"
#include "engine/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Units.h"
#include "engine/sound/SoundEnvironment.h"
#include "entities/craftcatalogue.h"
#include "entities/gadgetwheel.h"
#include "entities/jointcomponent.h"
#include "entities/vehiclefile.h"
#include "frame/CGameComponent.h"
#include "frame/Screen.h"
#include "frame/core.h"
#include "frame/engineclasses.h"
#include "frame/flytest.h"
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
  // The hero's place against the middle of the craft's other parts.
  engine::Vec2 heroFromCraft() const {
    engine::Vec2 middle{0.0f, 0.0f};
    int parts = 0;
    for (const auto& part : stand->gadgets)
      if (part.get() != stand->tobbin) middle = middle + part->body->position(), ++parts;
    middle = middle * (1.0f / static_cast<float>(parts));
    return stand->tobbin->body->position() - middle;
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

TEST_F(Crafts, EachCraftClimbsWithItsButtonsUsed) {
  // The climb is read from the world, not from pictures.
  platform_->renderer().setDrawing(false);
  // Keys held for the whole flight, keys only tapped (rockets and cans light on a press,
  // propellers start on a tap and give no lift while held), and how far the hero rises at least
  // in eight seconds. Rockets light two seconds after the press and burn three; the Chopper's
  // two rotors lift 1200 N against its 900 kg and climb slowly but for twenty seconds.
  struct Row {
    const char* id;
    std::vector<std::string> held, tapped;
    double climb;
  };
  const Row rows[] = {
      {"6", {"p"}, {"q", "o"}, 900.0},       {"s1", {}, {"q", "o", "p"}, 300.0},
      {"s2", {}, {"q", "o", "p"}, 200.0},    {"ent", {"o"}, {"q", "p"}, 1300.0},
      {"c", {}, {"o", "p"}, 200.0},          {"4", {}, {"q", "o", "p"}, 800.0},
      {"5", {}, {"q", "o", "p"}, 1100.0},    {"9", {"o"}, {"q", "p"}, 1100.0},
      {"10", {}, {"q", "o", "p"}, 700.0},    {"8", {}, {"q", "o", "p"}, 700.0},
      {"7", {"o"}, {"q", "p"}, 900.0},       {"c2", {"o"}, {"q", "p"}, 1200.0},
      {"v", {"q", "p"}, {"o"}, 1200.0},      {"cb", {"q", "p"}, {"o"}, 1500.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    stand->loadCraft(row.id, std::nullopt, 4096.0);
    settleOnGround();
    const double rest = heroY();
    const engine::Vec2 seat = heroFromCraft();
    for (const auto& k : row.held) key(k, true);
    for (const auto& k : row.tapped) key(k, true);
    engine_->runFrame();
    for (const auto& k : row.tapped) key(k, false);
    double highest = rest, strayed = 0.0;
    for (int i = 0; i < 480; ++i) {
      engine_->runFrame();
      highest = std::max(highest, heroY());
      const engine::Vec2 off = heroFromCraft() - seat;
      strayed = std::max(strayed, std::hypot(double(off.x), double(off.y)));
    }
    for (const auto& k : row.held) key(k, false);
    engine_->runFrame();
    EXPECT_GT(highest - rest, row.climb) << "the hero rises within eight seconds";
    EXPECT_LT(strayed, 60.0) << "the hero stays in his seat";
    EXPECT_FALSE(stand->touchDownTime.has_value()) << "the hero stays aboard";
    EXPECT_EQ(stand->dumpFields()["craft"]["partsLost"], 0);
    EXPECT_EQ(stand->jointsBroken, 0);
  }
}

TEST_F(Crafts, HardLandingsBreakJointsWithACrashEachSoftOnesNone) {
  platform_->renderer().setDrawing(false);
  // Dropped from the height that gives the landing speed v (world units per second): h = v² / 2g.
  // Under flight gravity the parts' damping keeps a fall below about 640 units/s, so the drop
  // falls under 9 m/s². Rocket welds give way from about 600, two planks from about 650, the
  // Chopper's cardboard sooner; 100 is a gentle touch.
  struct Row {
    const char* id;
    float speed;
    bool breaks;
  };
  const Row rows[] = {{"6", 100.0f, false}, {"6", 1200.0f, true}, {"4", 100.0f, false}, {"4", 1200.0f, true},
                      {"10", 100.0f, false}, {"10", 1200.0f, true}, {"c", 100.0f, false}, {"c", 1200.0f, true}};
  const float g = 9.0f * engine::kUnitsPerMetre;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.id) + " at " + std::to_string(row.speed));
    stand->loadCraft(row.id, std::nullopt, 4096.0);
    engine_->physics().setGravity({0.0f, -9.0f});
    stand->setGround(lowestPoint() - row.speed * row.speed / (2.0f * g));
    const int crashesBefore = crashes();
    // The fall, then two seconds on the ground.
    const int frames = static_cast<int>(row.speed / g * 60.0f) + 120;
    float fastest = 0.0f;
    for (int i = 0; i < frames; ++i) {
      engine_->runFrame();
      fastest = std::max(fastest, -stand->tobbin->body->velocity().y);
    }
    EXPECT_GT(fastest, 0.9f * row.speed) << "the landing speed";
    EXPECT_LT(fastest, 1.5f * row.speed) << "the landing speed";
    int broken = 0;
    for (const engine::ObjectPtr& object : stand->vehicleJoints)
      if (const auto* weld = entities::CJointComponent::find(*object, "weld")) broken += weld->broken();
    if (row.breaks)
      EXPECT_GT(broken, 0);
    else
      EXPECT_EQ(broken, 0);
    EXPECT_EQ(stand->jointsBroken, broken);
    EXPECT_EQ(crashes() - crashesBefore, broken) << "one crash per broken joint";
    engine_->physics().setGravity({0.0f, -1.0f});
  }
}

}  // namespace
