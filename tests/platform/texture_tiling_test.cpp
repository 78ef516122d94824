#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/TextureTiling.h"

namespace {

using platform::Vertex;

// A 300 x 200 pixel quad whose texture coordinates and red channel follow its position.
struct Quad {
  float u0, v0;  // texture coordinates at the top-left corner; one tile per 100 pixels
  std::vector<Vertex> vertices;
  std::vector<int> indices{0, 1, 2, 0, 2, 3};
  Quad(float startU, float startV) : u0(startU), v0(startV) {
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {300.0f, 0.0f}, {300.0f, 200.0f}, {0.0f, 200.0f}})
      vertices.push_back({x, y, {x / 300.0f, 1.0f, 1.0f, 1.0f}, u0 + x / 100.0f, v0 + y / 100.0f});
  }
  float u(float x) const { return u0 + x / 100.0f; }
  float v(float y) const { return v0 + y / 100.0f; }
};

float area(const Vertex& a, const Vertex& b, const Vertex& c) {
  return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0f;
}

void expectCoversQuad(const std::vector<Vertex>& out) {
  ASSERT_EQ(out.size() % 3, 0u);
  float total = 0.0f;
  for (std::size_t i = 0; i < out.size(); i += 3) total += area(out[i], out[i + 1], out[i + 2]);
  EXPECT_NEAR(total, 300.0f * 200.0f, 0.5f);
  for (const Vertex& p : out) {
    EXPECT_GE(p.u, 0.0f);
    EXPECT_LE(p.u, 1.0f);
    EXPECT_GE(p.v, 0.0f);
    EXPECT_LE(p.v, 1.0f);
    EXPECT_NEAR(p.color.r, p.x / 300.0f, 1e-4f) << "colour interpolated along the cut";
  }
}

TEST(TextureTiling, RepeatingTextureIsCutIntoWholeTiles) {
  const Quad quad(0.0f, 0.0f);  // u 0..3, v 0..2: six tiles
  ASSERT_FALSE(platform::textureCoordinatesInRange(quad.vertices.data(), quad.indices.data(), 6));
  std::vector<Vertex> out;
  platform::splitAtTextureTiles(quad.vertices.data(), 4, quad.indices.data(), 6, true, out);
  expectCoversQuad(out);
  std::set<std::pair<int, int>> tiles;
  for (std::size_t i = 0; i < out.size(); i += 3) {
    const float cx = (out[i].x + out[i + 1].x + out[i + 2].x) / 3.0f;
    const float cy = (out[i].y + out[i + 1].y + out[i + 2].y) / 3.0f;
    const int tu = static_cast<int>(std::floor(quad.u(cx))), tv = static_cast<int>(std::floor(quad.v(cy)));
    tiles.insert({tu, tv});
    for (std::size_t k = i; k < i + 3; ++k) {
      EXPECT_NEAR(out[k].u, quad.u(out[k].x) - static_cast<float>(tu), 1e-4f);
      EXPECT_NEAR(out[k].v, quad.v(out[k].y) - static_cast<float>(tv), 1e-4f);
    }
  }
  EXPECT_EQ(tiles.size(), 6u);
}

TEST(TextureTiling, RepeatingTextureWithinOneShiftedTileIsOnlyShifted) {
  Quad quad(2.0f, -3.0f);
  for (Vertex& p : quad.vertices) {
    p.u = 2.0f + (p.u - 2.0f) / 3.0f;  // u 2..3
    p.v = -3.0f + (p.v + 3.0f) / 2.0f;  // v -3..-2
  }
  std::vector<Vertex> out;
  platform::splitAtTextureTiles(quad.vertices.data(), 4, quad.indices.data(), 6, true, out);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_FLOAT_EQ(out[2].u, 1.0f);
  EXPECT_FLOAT_EQ(out[2].v, 1.0f);
  EXPECT_FLOAT_EQ(out[0].u, 0.0f);
}

TEST(TextureTiling, ClampedTextureHoldsTheEdgeOutsideZeroToOne) {
  const Quad quad(-1.0f, -0.5f);  // u -1..2, v -0.5..1.5
  std::vector<Vertex> out;
  platform::splitAtTextureTiles(quad.vertices.data(), 4, quad.indices.data(), 6, false, out);
  expectCoversQuad(out);
  for (const Vertex& p : out) {
    EXPECT_NEAR(p.u, std::clamp(quad.u(p.x), 0.0f, 1.0f), 1e-4f);
    EXPECT_NEAR(p.v, std::clamp(quad.v(p.y), 0.0f, 1.0f), 1e-4f);
  }
}

TEST(TextureTiling, WildCoordinatesAreDrawnClampedInsteadOfCutEndlessly) {
  Quad quad(0.0f, 0.0f);
  quad.vertices[2].u = 1e7f;
  bool overflow = false;
  std::vector<Vertex> out;
  platform::splitAtTextureTiles(quad.vertices.data(), 4, quad.indices.data(), 6, true, out, &overflow);
  EXPECT_TRUE(overflow);
  EXPECT_EQ(out.size(), 6u);
  for (const Vertex& p : out) EXPECT_LE(p.u, 1.0f);
}

TEST(TextureTiling, CoordinatesOnTheTileEdgesNeedNoCut) {
  Quad quad(0.0f, 0.0f);
  for (Vertex& p : quad.vertices) {
    p.u /= 3.0f;
    p.v /= 2.0f;
  }
  EXPECT_TRUE(platform::textureCoordinatesInRange(quad.vertices.data(), quad.indices.data(), 6));
}

// A software renderer draws a rectangle of two triangles as one copy, and large triangles of
// any other shape badly: a quad cut at a tile line comes out as quads, two triangles each.
TEST(TextureTiling, QuadsAreCutIntoQuads) {
  // As a run's sky comes: far wider than the screen, its texture shifted by a fraction.
  Quad quad(0.0f, 0.0f);
  const float left = -939.337f, right = 1416.42f, shift = 0.00116562f;
  for (Vertex& p : quad.vertices) {
    p.x = p.x == 0.0f ? left : right;
    p.u = p.x == left ? shift : 1.0f + shift;
    p.v /= 2.0f;
    p.color.r = (p.x - left) / (right - left);
  }
  std::vector<Vertex> out;
  platform::splitAtTextureTiles(quad.vertices.data(), 4, quad.indices.data(), 6, true, out);
  ASSERT_EQ(out.size(), 12u);
  for (std::size_t i = 0; i < out.size(); i += 6) {
    // (a, b, c) and (a, c, d): the corners of an upright rectangle, in order around it.
    const Vertex &a = out[i], &b = out[i + 1], &c = out[i + 2], &d = out[i + 5];
    EXPECT_FLOAT_EQ(out[i + 3].x, a.x);
    EXPECT_FLOAT_EQ(out[i + 4].x, c.x);
    EXPECT_TRUE((a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y) ||
                (a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x))
        << "piece " << i / 6 << " is no rectangle";
  }
}

}  // namespace
