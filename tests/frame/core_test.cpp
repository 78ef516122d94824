// Scene, prefab and shader descriptions, read from a small data folder of the test's own by a
// headless engine.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/render/Shaders.h"
#include "engine/render/Sprite.h"
#include "frame/core.h"
#include "frame/engineclasses.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;
using frame::core::SpawnOptions;

class Descriptions : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(AEROBOLT_BINARY_DIR) / "tests" / "descriptions" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "prefabs");
    fs::create_directories(dir_ / "shaders");
    fs::create_directories(dir_ / "textures");
    fs::copy_file(fs::path(AEROBOLT_BINARY_DIR) / "data" / "textures" / "gui" / "white.png",
                  dir_ / "textures" / "white.png");
    write("shaders/system.mtl", R"([
      {"name": "dup", "texture": "textures/white.png", "order": 10},
      {"name": "plain", "texture": "textures/white.png", "blendMode": "add", "order": 40, "depthTest": false},
      {"name": "dup", "texture": "textures/white.png", "order": 20}
    ])");
    write("prefabs/pair.prefab", R"([
      {"name": "body", "position": [10, 20, 0], "angle": 180,
       "components": {"Sprite": {"shader": {"shader": "plain"}, "size": [64, 32]}}},
      {"name": "flame", "parent": "body", "position": [0, -40, 0]}
    ])");
    write("prefabs/orphan.prefab", R"([
      {"name": "child", "parent": "later"},
      {"name": "later"}
    ])");
    write("prefabs/broken.prefab", R"([ {"name": "x", )");

    platform::Config config;
    config.headless = true;
    config.dataDir = dir_.string();
    config.saveDir = (dir_ / "save").string();
    platform_ = platform::createPlatform(config);
    ASSERT_TRUE(platform_);
    engine_ = std::make_unique<engine::Engine>(*platform_);
    frame::core::reset();
    frame::registerEngineClasses(engine_->components());
  }
  void TearDown() override {
    frame::core::reset();
    engine_.reset();
    platform_.reset();
  }
  void write(const std::string& path, const std::string& text) { std::ofstream(dir_ / path) << text; }
  bool logged(const std::string& line) const {
    for (const auto& l : platform::recentLogLines())
      if (l == line) return true;
    return false;
  }

  fs::path dir_;
  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(Descriptions, SpawningAPrefabTwiceReadsItsFileOnce) {
  const int before = frame::core::prefabFileReads();
  ASSERT_TRUE(frame::core::spawn("prefabs/pair.prefab").ok);
  ASSERT_TRUE(frame::core::spawn("prefabs/pair.prefab").ok);
  EXPECT_EQ(frame::core::prefabFileReads() - before, 1);
  EXPECT_EQ(frame::core::root()->children().size(), 2u);
}

TEST_F(Descriptions, BuildsObjectsWithComponentsParentsAndAngles) {
  auto result = frame::core::spawn("prefabs/pair.prefab", {engine::Vec3{100, 0, 0}, std::nullopt, "", true});
  ASSERT_TRUE(result.ok);
  ASSERT_EQ(result.objects.count("body"), 1u);
  const engine::ObjectPtr body = result.objects["body"];
  EXPECT_TRUE(body->inScene());
  // The spawn position replaces the record's; the record's angle is in degrees with pi 3.14159.
  EXPECT_EQ(body->position(), (engine::Vec3{100, 0, 0}));
  EXPECT_FLOAT_EQ(body->angle(), 3.14159f);
  ASSERT_EQ(body->children().size(), 1u);
  EXPECT_EQ(body->children()[0]->name(), "flame");
  auto* sprite = body->get<engine::Sprite>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->shader->name, "plain");
  EXPECT_EQ(result.objects.count("flame"), 0u) << "only top-level objects are returned";
}

TEST_F(Descriptions, AChildBeforeItsParentStaysOutOfTheScene) {
  auto result = frame::core::spawn("prefabs/orphan.prefab");
  ASSERT_TRUE(result.ok);
  EXPECT_TRUE(logged("Error: Parent\tlater\tnot found"));
  EXPECT_EQ(result.objects.count("later"), 1u);
  EXPECT_EQ(frame::core::root()->find("child"), nullptr);
}

TEST_F(Descriptions, AWrapperHoldsTheTopLevelObjectsOutsideTheScene) {
  auto result = frame::core::spawn("prefabs/pair.prefab", {std::nullopt, std::nullopt, "wrapper", true});
  ASSERT_TRUE(result.ok);
  ASSERT_TRUE(result.wrapper);
  EXPECT_EQ(result.wrapper->name(), "wrapper");
  EXPECT_FALSE(result.wrapper->inScene());
  ASSERT_EQ(result.wrapper->children().size(), 1u);
  EXPECT_EQ(result.wrapper->children()[0]->name(), "body");
  EXPECT_TRUE(result.objects.empty());
}

TEST_F(Descriptions, MissingAndBrokenPrefabsGiveNothing) {
  struct Case {
    const char* path;
    bool notFoundLine;
  } cases[] = {{"prefabs/none.prefab", true}, {"prefabs/broken.prefab", false}};
  for (const auto& c : cases) {
    EXPECT_FALSE(frame::core::spawn(c.path).ok) << c.path;
    EXPECT_EQ(logged(std::string(c.path) + "\tnot found"), c.notFoundLine) << c.path;
    EXPECT_TRUE(logged(std::string("ERROR: Prefab '") + c.path + "' not found!")) << c.path;
  }
}

TEST_F(Descriptions, ShaderLookUp) {
  // A name listed twice: the later record counts.
  EXPECT_EQ(frame::core::getShader("dup")->order, 20);
  const engine::ShaderPtr plain = frame::core::getShader("plain");
  EXPECT_EQ(plain->blend, platform::Blend::Add);
  EXPECT_FALSE(plain->depthTest);
  EXPECT_EQ(frame::core::getShader("plain"), plain) << "made once, then found in the registry";
  // Unknown names give the shader "none".
  EXPECT_EQ(frame::core::getShader("nosuch"), engine_->shaders().none());
  // makeShader of a texture path the list lacks: named after the path, depth test off, order 128.
  const engine::ShaderPtr made = frame::core::makeShader("textures/white.png");
  EXPECT_EQ(made->name, "textures/white.png");
  EXPECT_FALSE(made->depthTest);
  EXPECT_EQ(made->order, 128);
  ASSERT_TRUE(made->texture);
  // A listed name ignores the maker's blend and order.
  EXPECT_EQ(frame::core::makeShader("plain", platform::Blend::Alpha, 251), plain);
}

TEST_F(Descriptions, TextureRecordingListsFirstUseOnce) {
  frame::core::beginRecordTextures();
  frame::core::getShader("plain");
  frame::core::makeShader("textures/white.png");
  EXPECT_EQ(frame::core::endRecordTextures(), (std::vector<std::string>{"textures/white.png"}));
}

TEST_F(Descriptions, ReplaceSceneKeepsResourcesOnlyWhenAsked) {
  write("scenes.scene", R"([{"name": "only"}])");
  frame::core::getShader("plain");
  const std::size_t shaders = engine_->shaders().count();
  frame::core::replaceScene("scenes.scene", true);
  EXPECT_EQ(engine_->shaders().count(), shaders);
  frame::core::replaceScene("scenes.scene");
  EXPECT_LT(engine_->shaders().count(), shaders);
  EXPECT_NE(frame::core::root()->find("only"), nullptr);
}

}  // namespace
