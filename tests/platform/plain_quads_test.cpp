// Upright quads of one colour filled as rectangles cover the pixels SDL's software renderer
// covers with their two triangles, in the same colour (and the pixels of the diagonal seam its
// triangles sometimes leave out); anything else is left to the triangles.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/PlainQuads.h"

namespace {

using platform::Color;
using platform::PixelRect;
using platform::Vertex;

constexpr int kWidth = 64, kHeight = 48;
// Corners run from top-left to top-right, bottom-right and bottom-left; the two triangles share
// the diagonal from corner 0 to corner 2.
const std::vector<int> kQuad{0, 1, 2, 0, 2, 3};

// The names of the corners hold for x0 < x1 and y0 < y1; passing them the other way round gives
// the same area listed from its opposite corner.
std::vector<Vertex> quad(float x0, float y0, float x1, float y1, Color colour) {
  return {{x0, y0, colour}, {x1, y0, colour}, {x1, y1, colour}, {x0, y1, colour}};
}

// Rounds to the nearest step for values from 0 to 1: 0.5 becomes 127.5 + 0.5, so 128.
Uint8 byte(float c) { return static_cast<Uint8>(c * 255.0f + 0.5f); }

// A software renderer on a surface, cleared to one colour before each drawing.
class Canvas {
 public:
  // If either step fails the renderer stays null, so a test must check ready() before it draws.
  Canvas() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  }
  // The renderer draws into the surface, so it has to go first.
  ~Canvas() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  bool ready() const { return renderer_ != nullptr; }

  // Draws the four corners as six separate vertices in the order of kQuad, so SDL gets no index
  // list; the texture coordinates are zero because there is no texture.
  std::vector<std::uint8_t> triangles(const std::vector<Vertex>& v) {
    clear();
    std::vector<SDL_Vertex> sdl;
    for (int k : kQuad) {
      const Vertex& p = v[static_cast<std::size_t>(k)];
      sdl.push_back({{p.x, p.y}, {byte(p.color.r), byte(p.color.g), byte(p.color.b), byte(p.color.a)}, {0, 0}});
    }
    SDL_RenderGeometry(renderer_, nullptr, sdl.data(), static_cast<int>(sdl.size()), nullptr, 0);
    return pixels();
  }
  std::vector<std::uint8_t> filled(const PixelRect& r, Color c) {
    clear();
    SDL_SetRenderDrawColor(renderer_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    const SDL_Rect rect{r.x, r.y, r.width, r.height};
    // An empty rectangle draws nothing and leaves the cleared canvas as the result.
    if (r.width > 0 && r.height > 0) SDL_RenderFillRect(renderer_, &rect);
    return pixels();
  }

 private:
  void clear() {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // Coverage recognises untouched pixels by this same 20, 40, 60, so the two must change
    // together.
    SDL_SetRenderDrawColor(renderer_, 20, 40, 60, 255);
    SDL_RenderClear(renderer_);
    // Blending is turned on again for the drawing that follows; without it the half-transparent
    // colour would simply replace the background.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  std::vector<std::uint8_t> pixels() {
    // SDL may hold drawing commands back in a queue, and the surface has their pixels only once
    // they are flushed.
    SDL_RenderFlush(renderer_);
    const auto* rows = static_cast<const std::uint8_t*>(surface_->pixels);
    std::vector<std::uint8_t> out;
    // Copies row by row because the pitch may be larger than the 256 bytes of 64 pixels, and
    // padding must not reach the comparison.
    for (int y = 0; y < kHeight; ++y) out.insert(out.end(), rows + y * surface_->pitch, rows + y * surface_->pitch + kWidth * 4);
    return out;
  }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

// The pixels one drawing touched: their bounds, and whether each was.
struct Coverage {
  std::vector<bool> touched;
  // The bounds start inside out, so the first touched pixel sets all four; if nothing was touched,
  // left stays greater than right.
  int left = kWidth, top = kHeight, right = -1, bottom = -1;
  explicit Coverage(const std::vector<std::uint8_t>& rgba) {
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      // A pixel drawn in exactly the background colour would count as untouched, so the test
      // colours must differ from it after blending too. For `half`, red 204 over 20 comes to about
      // 112.
      const bool t = rgba[i] != 20 || rgba[i + 1] != 40 || rgba[i + 2] != 60;
      touched.push_back(t);
      if (!t) continue;
      // Four bytes make a pixel: byte 260 is pixel 65, which lies at x 1, y 1 on a canvas 64 wide.
      const int x = static_cast<int>(i / 4 % kWidth), y = static_cast<int>(i / 4 / kWidth);
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
};

TEST(PlainQuads, AFilledRectangleCoversTheTrianglesPixelsInTheirColour) {
  Canvas canvas;
  ASSERT_TRUE(canvas.ready()) << SDL_GetError();
  const Color half{0.8f, 0.4f, 0.2f, 0.5f}, opaque{0.9f, 0.9f, 0.1f, 1.0f};
  // exact: the very pixels of the triangles; else each edge within two pixels of theirs (SDL's
  // triangles take fractions of pixels unevenly).
  const struct {
    const char* name;
    float x0, y0, x1, y1;
    Color colour;
    bool exact;
  } cases[] = {
      {"on whole pixels", 10.0f, 20.0f, 40.0f, 30.0f, half, true},
      {"on half pixels", 10.5f, 20.5f, 40.5f, 30.5f, half, true},
      {"crossing the edges", -5.0f, -3.5f, 70.5f, 50.0f, half, true},
      {"the whole canvas", 0.0f, 0.0f, 64.0f, 48.0f, opaque, true},
      {"on fractions", 10.3f, 20.7f, 33.49f, 41.51f, half, false},
      {"just short of the centres", 10.49f, 5.51f, 20.49f, 9.49f, opaque, false},
      {"narrower than a pixel", 12.2f, 3.0f, 12.7f, 9.0f, opaque, false},
      {"given from its bottom-right corner", 40.25f, 30.75f, 10.5f, 20.25f, half, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Vertex> v = quad(c.x0, c.y0, c.x1, c.y1, c.colour);
    PixelRect pixels;
    // An assertion, as the rectangle drawn below comes from this call and means nothing if the
    // quad was refused.
    ASSERT_TRUE(platform::plainUprightQuad(v.data(), kQuad.data(), pixels));
    const std::vector<std::uint8_t> want = canvas.triangles(v);
    const std::vector<std::uint8_t> got = canvas.filled(pixels, c.colour);
    const Coverage triangles(want), rectangle(got);
    if (c.exact) {
      EXPECT_EQ(rectangle.touched, triangles.touched);
    } else {
      EXPECT_LE(std::abs(rectangle.left - triangles.left), 2);
      EXPECT_LE(std::abs(rectangle.right - triangles.right), 2);
      EXPECT_LE(std::abs(rectangle.top - triangles.top), 2);
      EXPECT_LE(std::abs(rectangle.bottom - triangles.bottom), 2);
    }
    // Finds the largest difference in any channel, over pixels that both drawings touched; edge
    // and seam pixels present in one alone are left to the coverage checks. One step of 255 is
    // allowed for different rounding in the two blends.
    int worst = 0;
    for (std::size_t i = 0; i < want.size(); i += 4)
      if (triangles.touched[i / 4] && rectangle.touched[i / 4])
        for (std::size_t k = 0; k < 4; ++k) worst = std::max(worst, std::abs(int{want[i + k]} - int{got[i + k]}));
    EXPECT_LE(worst, 1) << "the blended colour";
  }
}

TEST(PlainQuads, OnlyUprightQuadsOfOneColourAreFilled) {
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  std::vector<Vertex> turned = quad(10, 10, 30, 30, red);
  // Lowering one top corner makes the top edge slope, so the shape is no longer a rectangle.
  turned[1].y = 12.0f;
  std::vector<Vertex> twoColours = quad(10, 10, 30, 30, red);
  twoColours[2].color = blue;
  // The index list matters as much as the corners. {0, 3, 2, 0, 2, 1} splits the quad along the
  // same diagonal and is accepted, while {0, 1, 2, 1, 2, 3} shares the right side instead: its
  // triangles overlap and leave part of the left uncovered. The far-off corner is refused although
  // that quad is upright.
  const struct {
    const char* name;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    bool filled;
  } cases[] = {
      {"upright", quad(10, 10, 30, 30, red), kQuad, true},
      {"corners listed down the left first", quad(10, 10, 30, 30, red), {0, 3, 2, 0, 2, 1}, true},
      {"turned", turned, kQuad, false},
      {"corners of two colours", twoColours, kQuad, false},
      {"two triangles that are not one quad", quad(10, 10, 30, 30, red), {0, 1, 2, 1, 2, 3}, false},
      {"out of any reach", quad(-1e9f, 10, 30, 30, red), kQuad, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PixelRect pixels;
    EXPECT_EQ(platform::plainUprightQuad(c.vertices.data(), c.indices.data(), pixels), c.filled);
  }
}

}  // namespace
