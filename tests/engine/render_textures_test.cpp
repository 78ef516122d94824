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
