// The texture library and the shader registry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Shaders.h"
#include "engine/render/Textures.h"
#include "render_fakes.h"

namespace {

class TexturesTest : public ::testing::Test {
 protected:
  TexturesTest() {
    files.files["textures/a.png"] = "";
    files.files["textures/b.png"] = "";
    files.files["textures/broken.png"] = "";
    renderer.failing.insert("textures/broken.png");
  }
  fakes::Renderer renderer;
  fakes::Files files;
  engine::Textures textures{renderer, files};
};

TEST_F(TexturesTest, LoadsOnceAndAnswersNullForWhatCannotLoad) {
  const engine::TexturePtr a = textures.get("textures/a.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->width, 64);
  EXPECT_EQ(textures.get("textures/a.png"), a);
  EXPECT_EQ(renderer.loads["textures/a.png"], 1);
  EXPECT_EQ(textures.get("textures/none.png"), nullptr);
  EXPECT_EQ(textures.get("textures/broken.png"), nullptr);
  EXPECT_EQ(textures.get("textures/broken.png"), nullptr);
  EXPECT_EQ(renderer.loads["textures/broken.png"], 2);  // a failure is not remembered
}

// On a display of two pixels per window unit a picture comes from its 2x copy where there is one,
// at the size of the picture asked for; otherwise (and at lower densities) from itself.
TEST_F(TexturesTest, DoubleDensityLoadsTheTwiceAsLargeCopyAtThePicturesSize) {
  files.files["textures/2x/a.png"] = "";
  files.files["fonts/c.png"] = "";
  files.files["textures/2x/2x/a.png"] = "";
  struct Case {
    float density;
    const char* asked;
    const char* loaded;
    int width;  // the fake renderer's pictures are all 64 x 32
  };
  const Case cases[] = {
      {2.0f, "textures/a.png", "textures/2x/a.png", 32},
      {3.0f, "textures/a.png", "textures/2x/a.png", 32},
      {2.0f, "textures/b.png", "textures/b.png", 64},          // no 2x copy
      {2.0f, "fonts/c.png", "fonts/c.png", 64},                // not a texture of the art
      {2.0f, "textures/2x/a.png", "textures/2x/a.png", 64},    // already the copy
      {1.5f, "textures/a.png", "textures/a.png", 64},
      {1.0f, "textures/a.png", "textures/a.png", 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.asked) + " at " + std::to_string(c.density));
    fakes::Renderer fresh;
    engine::Textures library{fresh, files, c.density};
    const engine::TexturePtr t = library.get(c.asked);
    ASSERT_TRUE(t);
    EXPECT_EQ(fresh.loads.size(), 1u);
    EXPECT_EQ(fresh.loads[c.loaded], 1);
    EXPECT_EQ(t->width, c.width);
    EXPECT_EQ(t->height, c.width / 2);
    EXPECT_EQ(t->path, c.asked);
  }
}

TEST_F(TexturesTest, FreesOnlyWhatNobodyElseHolds) {
  engine::TexturePtr kept = textures.get("textures/a.png");
  textures.get("textures/b.png");
  std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
  engine::TexturePtr atlas = textures.make(4, 4, pixels.data());
  textures.make(2, 2, pixels.data());
  ASSERT_EQ(textures.count(), 4u);
  EXPECT_EQ(textures.freeUnused(), 64u * 32u * 4u + 2u * 2u * 4u);
  EXPECT_EQ(textures.count(), 2u);
  EXPECT_EQ(textures.get("textures/a.png"), kept);
  EXPECT_EQ(textures.totalBytes(), 64u * 32u * 4u + 4u * 4u * 4u);
  kept.reset();
  atlas.reset();
  textures.freeUnused();
  EXPECT_EQ(textures.totalBytes(), 0u);
}

TEST_F(TexturesTest, RecorderSeesEveryRequest) {
  std::vector<std::string> seen;
  textures.setRecorder([&](const std::string& path) { seen.push_back(path); });
  textures.get("textures/a.png");
  textures.get("textures/a.png");
  textures.get("textures/none.png");
  EXPECT_EQ(seen, (std::vector<std::string>{"textures/a.png", "textures/a.png", "textures/none.png"}));
}

TEST_F(TexturesTest, ShaderRegistry) {
  engine::Shaders shaders(textures);
  EXPECT_EQ(shaders.find("white"), nullptr);
  EXPECT_EQ(shaders.find("none"), shaders.none());
  EXPECT_FALSE(shaders.none()->visible);

  auto first = std::make_shared<engine::Shader>();
  first->name = "white";
  shaders.add(first);
  auto second = std::make_shared<engine::Shader>();
  second->name = "white";
  second->texture = textures.get("textures/a.png");
  shaders.add(second);
  EXPECT_EQ(shaders.find("white"), second);  // the later one counts

  auto other = std::make_shared<engine::Shader>();
  other->name = "other";
  shaders.add(other);
  second.reset();
  EXPECT_EQ(shaders.freeUnused(), 1u);  // "white" is held by nobody else; "other" is
  EXPECT_EQ(shaders.find("white"), nullptr);
  EXPECT_EQ(shaders.find("other"), other);
  // With its shader gone, the texture can go too.
  EXPECT_GT(textures.freeUnused(), 0u);
}

}  // namespace
