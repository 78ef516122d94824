#include <cmath>
#include <cstdint>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/ScreenCut.h"

namespace {

using platform::Color;
using platform::Vertex;

constexpr float kWidth = 768.0f, kHeight = 1024.0f;

// An upright quad from (x0, y0) to (x1, y1) showing the texture from (u0, v0) to (u1, v1),
// corners in the order the render queue gives them.
std::vector<Vertex> quad(float x0, float y0, float x1, float y1, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1,
                         Color colour = {}) {
  return {{x0, y0, colour, u0, v0}, {x1, y0, colour, u1, v0}, {x1, y1, colour, u1, v1}, {x0, y1, colour, u0, v1}};
}
const std::vector<int> kQuad{0, 1, 2, 0, 2, 3};

struct Cut {
  bool changed = false;
  std::vector<Vertex> vertices;
  std::vector<int> indices;
};
Cut cut(const std::vector<Vertex>& v, const std::vector<int>& i, int texW = 0, int texH = 0) {
  Cut c;
  c.changed = platform::cutQuadsToScreen(v.data(), static_cast<int>(v.size()), i.data(), static_cast<int>(i.size()),
                                         kWidth, kHeight, texW, texH, c.vertices, c.indices);
  return c;
}

// The menu's background: 1310 pixels square over a 768 x 1024 screen, a 1024 texel texture, once
// upright and once mirrored. The cut quad keeps the texture where it was on the screen and
// reaches past the screen by a pixel and less than a texel, its texture coordinates on whole
// texels.
TEST(ScreenCut, AQuadCrossingTheEdgesIsCutOnWholeTexelsAndKeepsItsMapping) {
  const struct {
    const char* name;
    float u0, u1;
  } cases[] = {{"upright", 0.0f, 1.0f}, {"mirrored", 1.0f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const float x0 = -271.0f, x1 = 1039.0f, y0 = -143.0f, y1 = 1167.0f;
    const Cut out = cut(quad(x0, y0, x1, y1, c.u0, 0.0f, c.u1, 1.0f), kQuad, 1024, 1024);
    ASSERT_TRUE(out.changed);
    ASSERT_EQ(out.indices.size(), 6u);
    const float texel = 1310.0f / 1024.0f;
    for (int k : out.indices) {
      const Vertex& p = out.vertices[static_cast<std::size_t>(k)];
      EXPECT_TRUE(p.x <= -1.0f || p.x >= kWidth + 1.0f) << p.x;
      EXPECT_TRUE(p.y <= -1.0f || p.y >= kHeight + 1.0f) << p.y;
      EXPECT_GT(p.x, -1.0f - texel);
      EXPECT_LT(p.x, kWidth + 1.0f + texel);
      EXPECT_GT(p.y, -1.0f - texel);
      EXPECT_LT(p.y, kHeight + 1.0f + texel);
      const float expectedU = c.u0 + (c.u1 - c.u0) * (p.x - x0) / (x1 - x0);
      EXPECT_NEAR(p.u, expectedU, 1e-4f) << "the texture stays where it was";
      EXPECT_NEAR(p.v, (p.y - y0) / (y1 - y0), 1e-4f);
      EXPECT_NEAR(p.u * 1024.0f, std::round(p.u * 1024.0f), 1e-2f) << "cut on a texel's edge";
      EXPECT_NEAR(p.v * 1024.0f, std::round(p.v * 1024.0f), 1e-2f);
    }
  }
}

// A ground block at the right of a run's screen: 390 pixels of a 2048 texel texture, starting
// between two pixels, crossing the right and lower edges. Drawn cut by SDL's software renderer
// (which draws it as a scaled copy, its corner and its size each rounded down), it still covers
// the screen's last column and row.
TEST(ScreenCut, ACutTexturedQuadCoversTheScreensLastColumnAndRow) {
  constexpr int w = 768, h = 48, texels = 2048, texelsDown = 16;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, texels, texelsDown, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(picture, nullptr);
  SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 200, 40, 40, 255));
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture);
  ASSERT_NE(texture, nullptr);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  const std::vector<Vertex> v = quad(539.99f, 20.4f, 929.99f, 215.4f, 0.0f, 0.0f, 1.0f, 1.0f, {1, 1, 1, 1});
  Cut out;
  out.changed = platform::cutQuadsToScreen(v.data(), 4, kQuad.data(), 6, w, h, texels, texelsDown, out.vertices,
                                           out.indices);
  ASSERT_TRUE(out.changed);
  std::vector<SDL_Vertex> sdl;
  for (int k : out.indices) {
    const Vertex& p = out.vertices[static_cast<std::size_t>(k)];
    sdl.push_back({{p.x, p.y}, {255, 255, 255, 255}, {p.u, p.v}});
  }
  SDL_RenderGeometry(renderer, texture, sdl.data(), static_cast<int>(sdl.size()), nullptr, 0);
  SDL_RenderPresent(renderer);
  const auto red = [&](int x, int y) {
    return static_cast<const std::uint8_t*>(target->pixels)[y * target->pitch + x * 4] == 200;
  };
  int uncovered = 0;
  for (int y = 21; y < h; ++y)
    for (int x = 540; x < w; ++x) uncovered += red(x, y) ? 0 : 1;
  EXPECT_EQ(uncovered, 0) << "last column drawn " << red(w - 1, h / 2) << ", last row drawn " << red(w - 100, h - 1);
  SDL_DestroyTexture(texture);
  SDL_FreeSurface(picture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

// Plain quads (no texture) are cut a pixel beyond the screen's edge: a fill cut at the edge
// itself may round short of it and leave the last column unfilled.
TEST(ScreenCut, APlainQuadIsCutAPixelBeyondTheScreensEdge) {
  const Cut out = cut(quad(-100.0f, 900.0f, 300.0f, 1500.0f), kQuad);
  ASSERT_TRUE(out.changed);
  ASSERT_EQ(out.indices.size(), 6u);
  float left = kWidth, bottom = 0.0f;
  for (int k : out.indices) {
    left = std::min(left, out.vertices[static_cast<std::size_t>(k)].x);
    bottom = std::max(bottom, out.vertices[static_cast<std::size_t>(k)].y);
  }
  EXPECT_FLOAT_EQ(left, -1.0f);
  EXPECT_FLOAT_EQ(bottom, kHeight + 1.0f);
}

// What needs no cut, or cannot be cut as a rectangle, is drawn as it came; quads wholly off
// the screen are left out while the triangles around them keep their order.
TEST(ScreenCut, OnlyUprightQuadsOfOneColourAcrossTheEdgeAreTouched) {
  std::vector<Vertex> turned = quad(-50.0f, -50.0f, 200.0f, 200.0f);
  turned[1].y += 30.0f;
  turned[2].y += 30.0f;
  const Color red{1, 0, 0, 1};
  std::vector<Vertex> shaded = quad(-50.0f, -50.0f, 200.0f, 200.0f);
  shaded[2].color = red;
  const struct {
    const char* name;
    std::vector<Vertex> vertices;
  } untouched[] = {{"inside", quad(10.0f, 10.0f, 700.0f, 1000.0f)},
                   {"turned", turned},
                   {"shaded", shaded},
                   {"texture turned a quarter", {{-50, -50, {}, 0, 0}, {200, -50, {}, 0, 1}, {200, 200, {}, 1, 1},
                                                 {-50, 200, {}, 1, 0}}}};
  for (const auto& c : untouched) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(cut(c.vertices, kQuad, 16, 16).changed);
  }

  // A triangle, a quad off the screen, a quad inside, a quad across the edge.
  std::vector<Vertex> v{{10, 10, {}, 0, 0}, {20, 10, {}, 0, 0}, {10, 20, {}, 0, 0}};
  for (const auto& q : {quad(-500.0f, 10.0f, -100.0f, 50.0f), quad(10.0f, 10.0f, 50.0f, 50.0f),
                        quad(700.0f, 10.0f, 900.0f, 50.0f)})
    v.insert(v.end(), q.begin(), q.end());
  const std::vector<int> i{0, 1, 2, 3, 4, 5, 3, 5, 6, 7, 8, 9, 7, 9, 10, 11, 12, 13, 11, 13, 14};
  const Cut out = cut(v, i);
  ASSERT_TRUE(out.changed);
  ASSERT_EQ(out.indices.size(), 15u);
  EXPECT_EQ(std::vector<int>(out.indices.begin(), out.indices.begin() + 9),
            (std::vector<int>{0, 1, 2, 7, 8, 9, 7, 9, 10}));
  for (std::size_t k = 9; k < 15; ++k) EXPECT_LE(out.vertices[static_cast<std::size_t>(out.indices[k])].x, kWidth + 1.0f);

  const Cut gone = cut(quad(-500.0f, 10.0f, -100.0f, 50.0f), kQuad);
  EXPECT_TRUE(gone.changed);
  EXPECT_TRUE(gone.indices.empty());
}

}  // namespace
