/*
 * Checks the glyph atlas that a headless platform makes from a font pattern, a size and a list of
 * characters. One test walks the atlas of a whole character set: its metrics, the order and
 * placement of the cells, and the pixels inside them. The other checks which patterns and sizes
 * give an atlas at all.
 */
#include <gtest/gtest.h>

#include "headless_fixture.h"

namespace {

using platform_test::HeadlessTest;

const std::u32string kGameGlyphs =
    U"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ,.?!@/:;()_-$€£¥+ ";

// Cells are half-open rectangles, so neighbours that only touch do not overlap: with a.x 1 and
// a.width 10, a cell at b.x 11 fails 11 < 11.
bool overlaps(const platform::Glyph& a, const platform::Glyph& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(HeadlessTest, RasterisesEveryGlyphIntoItsOwnCell) {
  const std::optional<platform::GlyphAtlas> atlas = platform->rasteriseFont("Comfortaa:bold", 30, kGameGlyphs);
  ASSERT_TRUE(atlas.has_value());
  EXPECT_GE(atlas->lineHeight, 30);
  EXPECT_GT(atlas->ascent, 0);
  EXPECT_LE(atlas->ascent, atlas->lineHeight);
  // Four bytes per pixel and no padding between rows. This is an assertion because the pixel
  // offsets computed below index straight into the buffer.
  ASSERT_EQ(atlas->rgba.size(), static_cast<std::size_t>(atlas->width) * atlas->height * 4);
  ASSERT_EQ(atlas->glyphs.size(), kGameGlyphs.size());
  for (std::size_t i = 0; i < atlas->glyphs.size(); ++i) {
    const platform::Glyph& g = atlas->glyphs[i];
    SCOPED_TRACE(static_cast<std::uint32_t>(g.codepoint));
    EXPECT_EQ(g.codepoint, kGameGlyphs[i]) << "in the requested order";
    EXPECT_GT(g.advance, 0);
    EXPECT_EQ(g.height, atlas->lineHeight);
    // The atlas's first column and row stay free, while on the far sides a cell may reach the
    // edge.
    EXPECT_GE(g.x, 1);
    EXPECT_GE(g.y, 1);
    EXPECT_LE(g.x + g.width, atlas->width);
    EXPECT_LE(g.y + g.height, atlas->height);
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(overlaps(g, atlas->glyphs[j])) << "overlaps glyph " << j;
    // Sum of the alpha values in the cell; it is zero only when every pixel is fully transparent.
    int coverage = 0;
    for (int y = g.y; y < g.y + g.height; ++y)
      for (int x = g.x; x < g.x + g.width; ++x) {
        const std::uint8_t* p = &atlas->rgba[(static_cast<std::size_t>(y) * atlas->width + x) * 4];
        coverage += p[3];
        if (p[3] > 0) {
          EXPECT_EQ(p[0], 255) << "glyphs are white";
        }
      }
    if (g.codepoint == U' ') {
      EXPECT_EQ(coverage, 0);
    } else {
      EXPECT_GT(coverage, 0) << "the glyph shows";
    }
  }
}

TEST_F(HeadlessTest, FontsOfOtherFacesAndSizesAreFound) {
  struct Case {
    const char* pattern;
    int size;
    bool found;
  };
  const Case cases[] = {
      {"DSEG7 Classic:bold", 72, true},
      {"League Spartan:black", 55, true},
      {"sans:bold", 20, true},                 // a generic name takes the system's choice
      {"No Such Family At All:bold", 30, false},  // fontconfig would fall back to another face
      {"Comfortaa:bold", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const auto atlas = platform->rasteriseFont(c.pattern, c.size, U"0123:x");
    EXPECT_EQ(atlas.has_value(), c.found);
    if (atlas) {
      // A line may be somewhat lower than the nominal size. The division drops the fraction: size
      // 55 gives 165 / 4 = 41.
      EXPECT_GE(atlas->lineHeight, c.size * 3 / 4);
    }
  }
}

}  // namespace
