// The fourteen crafts of the catalogue, loaded on the test stand with the real part classes:
// each reads without error, carries one hero and writes itself back to the same craft; every
// joinable overlap gets one joint; and each climbs with its buttons used.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "components/collider2d.h"
#include "engine/Engine.h"
#include "engine/physics/Physics.h"
#include "entities/craftcatalogue.h"
#include "entities/gadgetwheel.h"
#include "entities/vehiclefile.h"
#include "frame/CGameComponent.h"
#include "frame/Screen.h"
#include "frame/core.h"
#include "frame/engineclasses.h"
#include "frame/flytest.h"
#include "frame/mthread.h"
#include "frame/sound.h"
#include "platform/Platform.h"

namespace {

using nlohmann::json;

class Crafts : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    const std::filesystem::path save = std::filesystem::path(AEROBOLT_BINARY_DIR) / "tests" / "crafts" / "save";
    std::filesystem::create_directories(save);
    platform::Config config;
    config.headless = true;
    config.dataDir = AEROBOLT_BINARY_DIR "/data";
    config.saveDir = save.string();
    platform_ = platform::createPlatform(config);
    ASSERT_TRUE(platform_);
    engine_ = std::make_unique<engine::Engine>(*platform_);
    frame::core::reset();
    frame::registerEngineClasses(engine_->components());
    frame::registerGameComponentClass(engine_->components());
    frame::registerColliderClass(engine_->components());
    frame::createScheduler([this] { return engine_->worldTime(); });
    engine_->setFramePass([] { frame::mthread().update(); });
    frame::createSound(engine_->sound());
    ASSERT_TRUE(frame::core::loadShaders("shaders/system.mtl"));
    frame::core::root()->enterScene();
    frame::Screen = frame::ScreenLimits{};
    frame::Screen.width = 768;
    frame::Screen.height = 1024;
    frame::Screen.min = {-512.0f, -683.0f};
    frame::Screen.max = {512.0f, 683.0f};
    stand = &frame::flyTestStand();
    stand->setGround(groundY);
  }
  void TearDown() override {
    if (stand) stand->deleteVehicle();
    frame::mthread().killAll();
    if (engine_) engine_->scene().runDestructions(engine_->worldTime() + 1e9);
    if (engine_) frame::core::root()->leaveScene();
    frame::core::reset();
    frame::createScheduler([] { return 0.0; });
    engine_.reset();
    platform_.reset();
  }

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
  double heroY() const { return stand->tobbin->so->worldPosition().y; }

  // Far below every craft's lowest part: the crafts drop onto it and settle.
  static constexpr float groundY = -400.0f;
  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<engine::Engine> engine_;
  frame::CFlyTest* stand = nullptr;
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
  // Keys held for the whole flight, and keys only tapped (propellers start on a tap and give no
  // lift while held).
  struct Row {
    const char* id;
    std::vector<std::string> held, tapped;
  };
  const Row rows[] = {
      {"6", {"q", "p"}, {}},       {"s1", {}, {"o"}},          {"s2", {}, {"o"}},
      {"ent", {"o"}, {"q", "p"}},  {"4", {}, {"q", "o", "p"}},
      {"5", {}, {"q", "o", "p"}},  {"9", {"o"}, {}},           {"10", {}, {"q", "p"}},
      {"8", {}, {"q", "o", "p"}},  {"7", {"o"}, {}},           {"c2", {}, {"q", "p"}},
      {"v", {"q", "p"}, {}},       {"cb", {"q", "p"}, {"o"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    stand->loadCraft(row.id, std::nullopt, 4096.0);
    // The ground just under the craft's lowest part, so that it settles within a second.
    float lowest = 0.0f;
    for (const auto& part : stand->gadgets) lowest = std::min(lowest, part->so->worldPosition().y);
    stand->setGround(lowest - 140.0f);
    for (int i = 0; i < 60; ++i) engine_->runFrame();
    const double rest = heroY();
    for (const auto& k : row.held) key(k, true);
    for (const auto& k : row.tapped) key(k, true);
    engine_->runFrame();
    for (const auto& k : row.tapped) key(k, false);
    double highest = rest;
    for (int i = 0; i < 240; ++i) {
      engine_->runFrame();
      highest = std::max(highest, heroY());
    }
    for (const auto& k : row.held) key(k, false);
    engine_->runFrame();
    EXPECT_GT(highest - rest, 300.0) << "the hero rises within four seconds";
    EXPECT_FALSE(stand->touchDownTime.has_value()) << "the hero stays aboard";
    EXPECT_EQ(stand->dumpFields()["craft"]["partsLost"], 0);
  }
}

}  // namespace
