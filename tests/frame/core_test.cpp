// Scene, prefab and shader descriptions, read from a small data folder of the test's own by a
// headless engine.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/AnimatedSprite.h"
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
    // The folder carries the name of the running test, so tests do not read or overwrite each
    // other's descriptions.
    dir_ = fs::path(AEROBOLT_BINARY_DIR) / "tests" / "descriptions" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what an earlier run left behind; tests add and delete files here, and a leftover
    // could change what is found.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "prefabs");
    fs::create_directories(dir_ / "shaders");
    fs::create_directories(dir_ / "textures");
    // The picture comes from the data in the build folder, so that data must be there before the
    // tests run: copy_file throws without it.
    fs::copy_file(fs::path(AEROBOLT_BINARY_DIR) / "data" / "textures" / "gui" / "white.png",
                  dir_ / "textures" / "white.png");
    // The two records named "dup" differ only in their order, 10 and 20, so the order of the
    // shader found tells which record was used.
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
    // The child names a parent that is listed only after it, so the parent does not exist yet when
    // the child's turn comes.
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
    // A fatal failure in SetUp keeps the test body from running, so the tests may use the engine
    // without checking for it.
    ASSERT_TRUE(platform_);
    engine_ = std::make_unique<engine::Engine>(*platform_);
    // The functions of frame::core are free functions whose state outlives a single test, so it is
    // cleared before this engine's classes are registered.
    frame::core::reset();
    frame::registerEngineClasses(engine_->components());
  }
  void TearDown() override {
    // The order matters: first the state in frame::core is dropped, then the engine, and the
    // platform last because the engine was built on a reference to it.
    frame::core::reset();
    engine_.reset();
    platform_.reset();
  }
  // The stream is a temporary, so the file is closed and complete when the statement ends. It
  // makes no folders: a test that writes to "anims" has to create that folder first.
  void write(const std::string& path, const std::string& text) { std::ofstream(dir_ / path) << text; }
  // Compares whole lines, tabs included, so a changed word or separator in a message fails the
  // tests that expect it.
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
  // The reads are a running count, so only the difference from the value at the start of the test
  // means anything.
  EXPECT_EQ(frame::core::prefabFileReads() - before, 1);
  // One "body" for each spawn; the flames hang below the bodies and do not count as children of
  // the root.
  EXPECT_EQ(frame::core::root()->children().size(), 2u);
}

TEST_F(Descriptions, BuildsObjectsWithComponentsParentsAndAngles) {
  auto result = frame::core::spawn("prefabs/pair.prefab", {engine::Vec3{100, 0, 0}, std::nullopt, "", true});
  ASSERT_TRUE(result.ok);
  // Checked first because operator[] below would insert a null object under a missing name, and
  // the next lines would dereference it.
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
  // A parent is looked up among the objects already built. The failure costs only the child its
  // place: the spawn still succeeds and "later" is built.
  EXPECT_TRUE(logged("Error: Parent\tlater\tnot found"));
  EXPECT_EQ(result.objects.count("later"), 1u);
  EXPECT_EQ(frame::core::root()->find("child"), nullptr);
}

TEST_F(Descriptions, AWrapperHoldsTheTopLevelObjectsOutsideTheScene) {
  auto result = frame::core::spawn("prefabs/pair.prefab", {std::nullopt, std::nullopt, "wrapper", true});
  ASSERT_TRUE(result.ok);
  ASSERT_TRUE(result.wrapper);
  EXPECT_EQ(result.wrapper->name(), "wrapper");
  // The wrapper is handed over unattached, so whoever asked for it has to put it into the scene.
  EXPECT_FALSE(result.wrapper->inScene());
  ASSERT_EQ(result.wrapper->children().size(), 1u);
  EXPECT_EQ(result.wrapper->children()[0]->name(), "body");
  // With a wrapper the objects are reached through its children, and the map by name stays empty.
  EXPECT_TRUE(result.objects.empty());
}

TEST_F(Descriptions, MissingAndBrokenPrefabsGiveNothing) {
  struct Case {
    const char* path;
    bool notFoundLine;
  } cases[] = {{"prefabs/none.prefab", true}, {"prefabs/broken.prefab", false}};
  for (const auto& c : cases) {
    EXPECT_FALSE(frame::core::spawn(c.path).ok) << c.path;
    // Only the file that does not exist gets this line; the broken one is found but cannot be
    // parsed. Both then get the general error checked next.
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
  // Compares pointers, not contents: a second look-up must give the very same shader object.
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

TEST_F(Descriptions, ShaderListIsReadOnceUntilLoadedAgain) {
  // Looking up a name that is not listed is enough to have the whole list read, which sets up the
  // removal of the file below.
  EXPECT_EQ(frame::core::getShader("nosuch"), engine_->shaders().none());
  // The list read for that look-up serves the next ones: the file is not read again.
  fs::remove(dir_ / "shaders" / "system.mtl");
  EXPECT_EQ(frame::core::getShader("plain")->blend, platform::Blend::Add);
  // Loading a list reads its file afresh.
  write("shaders/system.mtl", R"([{"name": "later", "texture": "textures/white.png", "order": 30}])");
  ASSERT_TRUE(frame::core::loadShaders("shaders/system.mtl"));
  // Had the earlier list been used again, "later" would be unknown and the look-up would give the
  // shader "none".
  EXPECT_EQ(frame::core::getShader("later")->order, 30);
  fs::remove(dir_ / "shaders" / "system.mtl");
  EXPECT_FALSE(frame::core::loadShaders("shaders/system.mtl"));
  EXPECT_TRUE(logged("ERROR: shader list\tshaders/system.mtl\tmissing or unreadable"));
}

TEST_F(Descriptions, TextureRecordingListsFirstUseOnce) {
  frame::core::beginRecordTextures();
  frame::core::getShader("plain");
  frame::core::makeShader("textures/white.png");
  // Two different shaders, one from the list and one named after the path, use this texture, yet
  // it is recorded once.
  EXPECT_EQ(frame::core::endRecordTextures(), (std::vector<std::string>{"textures/white.png"}));
}

TEST_F(Descriptions, ReplaceSceneKeepsResourcesOnlyWhenAsked) {
  write("scenes.scene", R"([{"name": "only"}])");
  frame::core::getShader("plain");
  // Taken after "plain" is made, so the count includes at least one shader that the second
  // replacement can drop. The new scene itself names no shader, so it adds none.
  const std::size_t shaders = engine_->shaders().count();
  frame::core::replaceScene("scenes.scene", true);
  EXPECT_EQ(engine_->shaders().count(), shaders);
  frame::core::replaceScene("scenes.scene");
  EXPECT_LT(engine_->shaders().count(), shaders);
  EXPECT_NE(frame::core::root()->find("only"), nullptr);
}

// Damaged descriptions: every case builds what it can, logs what was wrong and never throws,
// aborts or loops.
TEST_F(Descriptions, PrefabsThatIncludeThemselvesAreRefusedWithTheLoop) {
  write("prefabs/self.prefab", R"([{"name": "a", "prefab": "prefabs/self.prefab"}])");
  // The loop here runs through two files, so it cannot be found by comparing a prefab with the one
  // it names directly; the chain of open includes has to be known.
  write("prefabs/ping.prefab", R"([{"name": "p", "prefab": "prefabs/pong.prefab"}])");
  write("prefabs/pong.prefab", R"([{"name": "q", "prefab": "prefabs/ping.prefab"}])");
  struct Case {
    const char* path;
    const char* line;
  } cases[] = {
      {"prefabs/self.prefab", "ERROR: Prefab 'prefabs/self.prefab' includes itself: prefabs/self.prefab -> prefabs/self.prefab"},
      {"prefabs/ping.prefab",
       "ERROR: Prefab 'prefabs/ping.prefab' includes itself: prefabs/ping.prefab -> prefabs/pong.prefab -> "
       "prefabs/ping.prefab"},
  };
  for (const auto& c : cases) {
    auto result = frame::core::spawn(c.path);
    // Only the include that closes the loop is refused; the spawn as a whole still counts as done.
    ASSERT_TRUE(result.ok) << c.path;
    EXPECT_TRUE(logged(c.line)) << c.path;
  }
  // The objects up to the loop are built.
  EXPECT_NE(frame::core::root()->find("q"), nullptr);
}

TEST_F(Descriptions, IncludesThatMultiplyStopAtABoundedNumberOfObjects) {
  // Each level includes the next ten times: 10^6 objects at the sixth level.
  for (int level = 0; level < 6; ++level) {
    // Builds ten records that each include the prefab of the next level, so levels 0 to 5 multiply
    // to 10^6 leaves at level 6, far above the limit of 20000.
    std::string records = "[";
    for (int i = 0; i < 10; ++i)
      records += std::string(i ? "," : "") + R"({"name": "o)" + std::to_string(i) + R"(", "prefab": "prefabs/level)" +
                 std::to_string(level + 1) + R"(.prefab"})";
    write("prefabs/level" + std::to_string(level) + ".prefab", records + "]");
  }
  write("prefabs/level6.prefab", R"([{"name": "leaf"}])");
  // Reaching the limit does not make the spawn fail; the refusal shows only in the log. It names
  // level0, the prefab spawned, so the limit covers the whole tree and not one file.
  ASSERT_TRUE(frame::core::spawn("prefabs/level0.prefab").ok);
  bool refused = false;
  for (const auto& l : platform::recentLogLines())
    refused |= l.find("not built: 'prefabs/level0.prefab' makes more than 20000 objects") != std::string::npos;
  EXPECT_TRUE(refused);
}

TEST_F(Descriptions, FieldsOfTheWrongTypeAreLoggedAndLeftOut) {
  // The numbers 1e300 and 1e40 are valid JSON but lie beyond the range of a float, about 3.4e38,
  // so they test the range and not the type. One bad element, such as the null, spoils its whole
  // list.
  write("prefabs/types.prefab", R"([
    {"name": "a", "position": [null, 0, 0], "orientation": "up", "angle": "right", "prefab": 7, "components": []},
    {"name": "b", "position": [1e300, 0, 0], "angle": 1e300},
    {"name": 5, "position": [1, 2, 3],
     "components": {"Sprite": {"size": [1e40, 1], "alpha": 1e300, "__init__": [1, 2]},
                    "ParticleEmitter": {"emitRate": 1e30, "life": 1, "emit": true}}},
    "not a record"
  ])");
  auto result = frame::core::spawn("prefabs/types.prefab");
  ASSERT_TRUE(result.ok);
  ASSERT_EQ(result.objects.count("a"), 1u);
  EXPECT_EQ(result.objects["a"]->position(), (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(result.objects["a"]->angle(), 0.0f);
  EXPECT_EQ(result.objects["b"]->position(), (engine::Vec3{0, 0, 0}));
  // The last word is the JSON type that was found, not the reason, so a number out of range reads
  // "wants a number" followed by "number".
  for (const char* line : {"Bad description field\ta.position\twants a list of 3 numbers\tarray",
                           "Bad description field\ta.orientation\twants a list of 4 numbers\tstring",
                           "Bad description field\ta.angle\twants a number\tstring",
                           "Bad description field\ta.prefab\twants a text\tnumber",
                           "Bad description field\ta.components\twants a record\tarray",
                           "Bad description field\tb.position\twants a list of 3 numbers\tarray",
                           "Bad description field\tb.angle\twants a number\tnumber",
                           "Bad description field\t.name\twants a text\tnumber",
                           "Error: object record is not a record", "Unknown construction step\tarray"})
    EXPECT_TRUE(logged(line)) << line;
  // A rate beyond any screen's worth releases one burst per update, not an unbounded count.
  ASSERT_EQ(result.objects.count(""), 1u);
  auto* emitter = result.objects[""]->get<engine::ParticleEmitter>();
  ASSERT_NE(emitter, nullptr);
  // The rate 1e30 still fits in a float, so it is kept as written; the limit applies when
  // particles are released, not when the field is read.
  EXPECT_EQ(emitter->emitRate(), 1e30f);
  std::mt19937_64 random(1);
  // One full second at this rate would ask for 1e30 particles, so without a bound on the burst
  // this call would never finish.
  emitter->update(1.0f, random);
  EXPECT_LE(emitter->particleCount(), 1000u);
}

TEST_F(Descriptions, ShaderRecordsOfTheWrongTypeMakeAShaderWithTheirDefaults) {
  write("shaders/system.mtl", R"([
    {"name": "blend", "texture": "textures/white.png", "blendMode": 3},
    {"name": "moved", "texture": "textures/white.png", "translation": "left", "scale": [1, "x"], "rotation": [1],
     "order": 1e300},
    {"name": "huge", "texture": 5, "order": -1e10, "clamp": "yes", "depthTest": 1},
    7
  ])");
  // The list loads although its last entry, 7, is no record at all: a bad entry does not cost the
  // others their place.
  ASSERT_TRUE(frame::core::loadShaders("shaders/system.mtl"));
  const engine::ShaderPtr blend = frame::core::getShader("blend");
  EXPECT_EQ(blend->blend, platform::Blend::None);
  const engine::ShaderPtr moved = frame::core::getShader("moved");
  // Compared with a freshly made Shader and not with a fixed number, so the test still holds if
  // the default order changes.
  EXPECT_EQ(moved->order, engine::Shader{}.order);
  EXPECT_EQ(moved->translation, engine::Shader{}.translation);
  EXPECT_EQ(frame::core::getShader("huge")->order, engine::Shader{}.order);
  for (const char* line : {"Bad description field\tshader blend.blendMode\twants a text\tnumber",
                           "Bad description field\tshader moved.translation\twants a list of 2 numbers\tstring",
                           "Bad description field\tshader moved.scale\twants a list of 2 numbers\tarray",
                           "Bad description field\tshader moved.rotation\twants a number\tarray",
                           "Bad description field\tshader moved.order\twants a whole number\tnumber",
                           "Bad description field\tshader huge.order\twants a whole number\tnumber"})
    EXPECT_TRUE(logged(line)) << line;
}

TEST_F(Descriptions, DamagedAnimationsGiveNothing) {
  fs::create_directories(dir_ / "anims");
  // A sound frame, shared by the first two cases, so that these differ only in "loop": the number
  // 1 is not accepted in place of true.
  const std::string frame = R"({"texture": "textures/white.png", "duration": 0.2})";
  struct Case {
    const char* file;
    std::string text;
    bool reads;
  } cases[] = {
      {"anims/good.anim", R"({"loop": false, "frames": [)" + frame + "]}", true},
      {"anims/loop.anim", R"({"loop": 1, "frames": [)" + frame + "]}", false},
      {"anims/duration.anim", R"({"frames": [{"texture": "textures/white.png", "duration": "long"}]})", false},
      {"anims/negative.anim", R"({"frames": [{"texture": "textures/white.png", "duration": -1}]})", false},
      {"anims/huge.anim", R"({"frames": [{"texture": "textures/white.png", "duration": 1e300}]})", false},
      {"anims/texture.anim", R"({"frames": [{"texture": 3}]})", false},
      {"anims/list.anim", R"([1, 2])", false},
      {"anims/deep.anim", std::string(100000, '[') + std::string(100000, ']'), false},
      {"anims/cut.anim", R"({"frames": [)", false},
  };
  for (const auto& c : cases) {
    write(c.file, c.text);
    const engine::AnimationPtr animation = frame::core::loadAnim(c.file);
    // Unlike a prefab, which loses only the damaged field, an animation with one bad field is
    // refused whole and comes back as null.
    EXPECT_EQ(animation != nullptr, c.reads) << c.file;
    if (!c.reads) {
      EXPECT_TRUE(logged(std::string("ERROR: Animation file '") + c.file + "' corrupted!")) << c.file;
    }
  }
}

// An animation file is read once; each load makes its frames' shaders anew with its own maker.
TEST_F(Descriptions, AnAnimationLoadedAgainMakesItsShadersWithTheNewMaker) {
  fs::create_directories(dir_ / "anims");
  write("anims/two.anim", R"({"loop": false, "frames": [{"texture": "textures/white.png", "duration": 0.2},
                                                      {"texture": "textures/other.png"}]})");
  std::vector<std::string> asked;
  // Each maker notes the texture it is asked for and passes on its own order, so the list shows
  // how often the frames' shaders were requested.
  const auto maker = [&asked](int order) {
    return [&asked, order](const std::string& texture) {
      asked.push_back(texture);
      return frame::core::makeShader(texture, platform::Blend::Alpha, order);
    };
  };
  const engine::AnimationPtr first = frame::core::loadAnim("anims/two.anim", maker(1));
  ASSERT_TRUE(first);
  // With the file gone, the second load can succeed only from the description kept by the first.
  fs::remove(dir_ / "anims" / "two.anim");
  const engine::AnimationPtr second = frame::core::loadAnim("anims/two.anim", maker(2));
  ASSERT_TRUE(second);
  // Two requests for each load. The second texture has no file in this folder, yet it is still
  // asked for and the animation still loads.
  EXPECT_EQ(asked, (std::vector<std::string>{"textures/white.png", "textures/other.png", "textures/white.png",
                                             "textures/other.png"}));
  ASSERT_EQ(second->frames.size(), 2u);
  EXPECT_FALSE(second->loop);
  EXPECT_FLOAT_EQ(second->frames[0].duration, 0.2f);
  // This frame gives no duration, so it gets the default of 0.1.
  EXPECT_FLOAT_EQ(second->frames[1].duration, 0.1f);
  // The second maker asked for order 2, but a shader of that name was already registered with
  // order 1, and that same object is returned.
  EXPECT_EQ(second->frames[0].shader, first->frames[0].shader) << "the registry's shader of that name";
}

TEST_F(Descriptions, DeepAndHugeDescriptionsDoNotRead) {
  write("prefabs/deep.prefab", std::string(1000000, '[') + std::string(1000000, ']'));
  // Apart from its size this would be a valid empty list: 9 << 20 is 9437184 spaces, over the
  // limit of 8388608 bytes, which is 8 << 20.
  write("prefabs/huge.prefab", "[" + std::string(9u << 20, ' ') + "]");
  for (const char* path : {"prefabs/deep.prefab", "prefabs/huge.prefab"}) {
    EXPECT_FALSE(frame::core::spawn(path).ok) << path;
    EXPECT_TRUE(logged(std::string("ERROR: Prefab '") + path + "' not found!")) << path;
  }
  // The general error above is the same for both files; these lines give the cause and show that
  // each was stopped by its own limit.
  EXPECT_TRUE(logged("prefabs/deep.prefab\tdoes not read:\tis nested deeper than 32 levels"));
  EXPECT_TRUE(logged("prefabs/huge.prefab\tdoes not read:\tis larger than 8388608 bytes"));
}

}  // namespace
