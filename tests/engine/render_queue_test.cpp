// The world draw list: sort order, batching, projection and texture coordinates.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/RenderQueue.h"
#include "render_fakes.h"

namespace {

using engine::RenderQueue;
using engine::Shader;
using engine::ShaderPtr;
using engine::Texture;

ShaderPtr shaderWith(int order, platform::TextureId texture, platform::Blend blend = platform::Blend::Alpha) {
  auto s = std::make_shared<Shader>();
  s->order = order;
  s->blend = blend;
  auto t = std::make_shared<Texture>();
  t->id = texture;
  t->width = 64;
  t->height = 32;
  s->texture = t;
  return s;
}

class RenderQueueTest : public ::testing::Test {
 protected:
  fakes::Renderer renderer;
  RenderQueue queue{renderer};
  // No camera: the default eye at (0, 0, 1000), 60 degrees, onto a 640 x 1136 screen.
  void flush() { queue.flush(nullptr, 640, 1136); }
};

TEST_F(RenderQueueTest, SortsByOrderThenFarFirstThenSequence) {
  struct Item {
    int order;
    float z;
    platform::TextureId id;  // one texture per item, so each draws in its own call
  };
  const std::vector<Item> added = {
      {128, 0.0f, 1}, {10, 0.0f, 2}, {128, -500.0f, 3}, {128, 0.0f, 4}, {200, -900.0f, 5}, {10, 0.0f, 6},
  };
  queue.begin();
  for (const Item& i : added) queue.addQuad(shaderWith(i.order, i.id), {0, 0, i.z}, {10, 10}, 0.0f, {});
  flush();
  std::vector<platform::TextureId> drawn;
  for (const auto& c : renderer.calls) drawn.push_back(c.texture);
  // order 10 in the order added, then order 128 with the far one first, then 200.
  EXPECT_EQ(drawn, (std::vector<platform::TextureId>{2, 6, 3, 1, 4, 5}));
  EXPECT_EQ(queue.itemCount(), 0u);
}

TEST_F(RenderQueueTest, BatchesNeighboursThatShareTextureAndBlend) {
  const ShaderPtr a = shaderWith(100, 7);
  const ShaderPtr additive = shaderWith(100, 7, platform::Blend::Add);
  queue.begin();
  queue.addQuad(a, {0, 0, 0}, {10, 10}, 0.0f, {});
  queue.addQuad(a, {20, 0, 0}, {10, 10}, 0.0f, {});
  queue.addQuad(additive, {40, 0, 0}, {10, 10}, 0.0f, {});
  queue.addQuad(a, {60, 0, 0}, {10, 10}, 0.0f, {});
  flush();
  ASSERT_EQ(renderer.calls.size(), 3u);
  EXPECT_EQ(renderer.calls[0].vertices.size(), 8u);
  EXPECT_EQ(renderer.calls[0].indices, (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
  EXPECT_EQ(renderer.calls[1].blend, platform::Blend::Add);
}

TEST_F(RenderQueueTest, SkipsWhatCannotShow) {
  auto hidden = shaderWith(128, 3);
  hidden->visible = false;
  queue.begin();
  queue.addQuad(nullptr, {0, 0, 0}, {10, 10}, 0.0f, {});
  queue.addQuad(hidden, {0, 0, 0}, {10, 10}, 0.0f, {});
  queue.addQuad(shaderWith(128, 4), {0, 0, 1000.0f}, {10, 10}, 0.0f, {});  // at the eye
  queue.addQuad(shaderWith(128, 5), {0, 0, 2000.0f}, {10, 10}, 0.0f, {});  // behind it
  flush();
  EXPECT_TRUE(renderer.calls.empty());
}

TEST_F(RenderQueueTest, ProjectsAQuadAroundItsCentre) {
  queue.begin();
  // A square of 100 world units at the centre of the plane, turned by a quarter turn.
  queue.addQuad(shaderWith(128, 1), {0, 0, 0}, {100, 100}, 1.5707963f, {0.5f, 0.5f, 0.5f, 1.0f});
  flush();
  ASSERT_EQ(renderer.calls.size(), 1u);
  const auto& v = renderer.calls[0].vertices;
  ASSERT_EQ(v.size(), 4u);
  float minX = 1e9f, maxX = -1e9f;
  for (const auto& p : v) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    EXPECT_FLOAT_EQ(p.color.r, 0.5f);
  }
  EXPECT_NEAR((minX + maxX) * 0.5f, 320.0f, 1e-3f);
  // The top-left corner (u 0, v 0) turned a quarter turn counter-clockwise lies bottom-left.
  EXPECT_LT(v[0].x, 320.0f);
  EXPECT_GT(v[0].y, 568.0f);
  EXPECT_FLOAT_EQ(v[0].u, 0.0f);
  EXPECT_FLOAT_EQ(v[0].v, 0.0f);
}

TEST_F(RenderQueueTest, TextureCoordinatesFollowTheShader) {
  auto moved = shaderWith(128, 1);
  moved->scale = {2.0f, 3.0f};
  moved->translation = {0.25f, 0.5f};
  auto tiled = shaderWith(128, 2);
  tiled->texCoordGen = true;  // 64 x 32 texture: one repeat per 64 x 32 world units
  queue.begin();
  queue.addQuad(moved, {0, 0, 0}, {10, 10}, 0.0f, {});
  queue.addQuad(tiled, {64, 32, 0}, {128, 64}, 0.0f, {});
  flush();
  ASSERT_EQ(renderer.calls.size(), 2u);
  const auto& m = renderer.calls[0].vertices;
  EXPECT_FLOAT_EQ(m[0].u, 0.25f);  // (0, 0) scaled, then moved
  EXPECT_FLOAT_EQ(m[0].v, 0.5f);
  EXPECT_FLOAT_EQ(m[2].u, 2.25f);  // (1, 1)
  EXPECT_FLOAT_EQ(m[2].v, 3.5f);
  const auto& t = renderer.calls[1].vertices;
  EXPECT_FLOAT_EQ(t[0].u, 0.0f);  // world top-left (0, 64)
  EXPECT_FLOAT_EQ(t[0].v, -2.0f);
  EXPECT_FLOAT_EQ(t[2].u, 2.0f);  // world bottom-right (128, 0)
  EXPECT_FLOAT_EQ(t[2].v, 0.0f);
}

TEST_F(RenderQueueTest, DebugLinesComeAfterTheWorld) {
  queue.begin();
  queue.addLine({{0, 0}, {100, 0}, {100, 100}}, true, {1, 0, 0, 1});
  queue.addQuad(shaderWith(255, 9), {0, 0, 0}, {10, 10}, 0.0f, {});
  flush();
  ASSERT_EQ(renderer.calls.size(), 2u);
  EXPECT_EQ(renderer.calls[0].texture, 9u);
  EXPECT_EQ(renderer.calls[1].texture, 0u);
  EXPECT_EQ(renderer.calls[1].vertices.size(), 12u);  // three segments of a closed triangle
}

}  // namespace
