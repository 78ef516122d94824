// Fonts: measuring and laying out text over a glyph set, face names, UTF-8.

#include <gtest/gtest.h>

#include <string>

#include "engine/gui/Font.h"
#include "engine/gui/Utf8.h"
#include "engine/render/Textures.h"
#include "platform/Log.h"
#include "render_fakes.h"

namespace {

using engine::Font;
using engine::Vec2;

// A 100 x 20 atlas: "a" 10 wide (advance 12), "b" 20 wide (advance 22), a blank (advance 8)
// and the euro sign; line height 20.
platform::GlyphAtlas testAtlas() {
  platform::GlyphAtlas atlas;
  atlas.width = 100;
  atlas.height = 20;
  atlas.lineHeight = 20;
  atlas.ascent = 16;
  atlas.glyphs = {{U'a', 0, 0, 10, 20, 12}, {U'b', 10, 0, 20, 20, 22}, {U' ', 30, 0, 0, 20, 8},
                  {U'€', 30, 0, 14, 20, 15}};
  return atlas;
}

TEST(Font, MeasuresWithinItsGlyphSet) {
  const Font font(testAtlas(), nullptr);
  struct Case {
    std::string text;
    float scale;
    float lineWidth;
    Vec2 size;
  };
  const Case cases[] = {
      {"", 1.0f, 0.0f, {0.0f, 0.0f}},
      {"a", 1.0f, 0.0f, {12.0f, 20.0f}},
      {"ab", 2.0f, 0.0f, {68.0f, 40.0f}},
      {"aXb?", 1.0f, 0.0f, {34.0f, 20.0f}},     // characters outside the set are skipped
      {"a€", 1.0f, 0.0f, {27.0f, 20.0f}},       // multi-byte UTF-8
      {"ab\na", 1.0f, 0.0f, {34.0f, 40.0f}},    // widest line, two lines
      {"ab ab ab", 1.0f, 80.0f, {76.0f, 40.0f}},  // "ab ab" fits in 80, "ab" goes on
      {"bbbb a", 1.0f, 30.0f, {88.0f, 40.0f}},  // a word wider than the line keeps its own line
  };
  for (const Case& c : cases) {
    const Vec2 size = font.measure(c.text, c.scale, c.lineWidth);
    EXPECT_FLOAT_EQ(size.x, c.size.x) << c.text;
    EXPECT_FLOAT_EQ(size.y, c.size.y) << c.text;
  }
}

TEST(Font, LaysOutGlyphCellsFromTheTopLeft) {
  const Font font(testAtlas(), nullptr);
  const auto quads = font.layout("a b\nb", {100.0f, 50.0f}, 2.0f);
  ASSERT_EQ(quads.size(), 3u);  // the blank advances but has nothing to draw
  EXPECT_FLOAT_EQ(quads[0].x, 100.0f);
  EXPECT_FLOAT_EQ(quads[0].y, 50.0f);
  EXPECT_FLOAT_EQ(quads[0].width, 20.0f);
  EXPECT_FLOAT_EQ(quads[0].height, 40.0f);
  EXPECT_FLOAT_EQ(quads[1].x, 100.0f + 2.0f * (12 + 8));
  EXPECT_FLOAT_EQ(quads[1].u0, 0.1f);
  EXPECT_FLOAT_EQ(quads[1].u1, 0.3f);
  EXPECT_FLOAT_EQ(quads[1].v1, 1.0f);
  EXPECT_FLOAT_EQ(quads[2].x, 100.0f);  // second line
  EXPECT_FLOAT_EQ(quads[2].y, 90.0f);
}

// A hi-DPI atlas: every glyph rasterised at twice the size, each atlas pixel half a unit. It lays
// text out exactly as the plain one does, and draws it from twice the pixels.
TEST(Font, AnAtlasOfTwiceThePixelsLaysOutAsThePlainOne) {
  platform::GlyphAtlas doubled = testAtlas();
  doubled.width *= 2;
  doubled.height *= 2;
  doubled.lineHeight *= 2;
  for (platform::Glyph& g : doubled.glyphs) {
    g.x *= 2, g.y *= 2, g.width *= 2, g.height *= 2, g.advance *= 2;
  }
  const Font plain(testAtlas(), nullptr);
  const Font sharp(doubled, nullptr, 0.5f);
  for (const char* text : {"a", "ab ab ab", "bbbb a\nb"}) {
    for (const float lineWidth : {0.0f, 30.0f, 80.0f}) {
      SCOPED_TRACE(std::string(text) + " in " + std::to_string(lineWidth));
      EXPECT_FLOAT_EQ(sharp.measure(text, 1.5f, lineWidth).x, plain.measure(text, 1.5f, lineWidth).x);
      EXPECT_FLOAT_EQ(sharp.measure(text, 1.5f, lineWidth).y, plain.measure(text, 1.5f, lineWidth).y);
      const auto a = plain.layout(text, {3.0f, 4.0f}, 1.5f, lineWidth);
      const auto b = sharp.layout(text, {3.0f, 4.0f}, 1.5f, lineWidth);
      ASSERT_EQ(a.size(), b.size());
      for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_FLOAT_EQ(b[i].x, a[i].x);
        EXPECT_FLOAT_EQ(b[i].y, a[i].y);
        EXPECT_FLOAT_EQ(b[i].width, a[i].width);
        EXPECT_FLOAT_EQ(b[i].u1, a[i].u1);
      }
    }
  }
  EXPECT_FLOAT_EQ(sharp.lineHeight(), plain.lineHeight());
  EXPECT_FLOAT_EQ(sharp.capitalsMiddle(), plain.capitalsMiddle());
}

// The platform's density decides the pixel size the glyphs are rasterised at.
TEST(Font, CreateRasterisesAtThePixelsTheDisplayHas) {
  struct Case {
    float density;
    int rasterised;
    float unit;
  };
  for (const Case& c : {Case{1.0f, 30, 1.0f}, Case{0.5f, 30, 1.0f}, Case{2.0f, 60, 0.5f}, Case{1.5f, 45, 30.0f / 45.0f}}) {
    SCOPED_TRACE(c.density);
    fakes::Platform platform;
    platform.density = c.density;
    engine::Textures textures{platform.renderer(), platform.files()};
    const auto font = Font::create(platform, textures, "ab", "Kronika", 30);
    ASSERT_EQ(platform.pixelSizes.size(), 1u);
    EXPECT_EQ(platform.pixelSizes[0], c.rasterised);
    EXPECT_FLOAT_EQ(font->unit(), c.unit);
  }
}

TEST(Font, ScaleBelongsToTheFont) {
  Font font(testAtlas(), nullptr);
  EXPECT_FLOAT_EQ(font.scale(), 1.0f);
  font.setScale(1.4f);
  EXPECT_FLOAT_EQ(font.scale(), 1.4f);
}

// Labels are centred by the band their capitals ink, found on the atlas's "H" (or "0").
TEST(Font, CapitalsMiddleIsMeasuredOnTheAtlas) {
  // Two 4 x 20 cells side by side; cell x inks rows [top, bottom) with full alpha.
  const auto atlasWith = [](char32_t first, int top, int bottom, char32_t second) {
    platform::GlyphAtlas atlas;
    atlas.width = 8;
    atlas.height = 20;
    atlas.lineHeight = 20;
    atlas.rgba.assign(8 * 20 * 4, 0);
    for (int row = top; row < bottom; ++row) atlas.rgba[(static_cast<std::size_t>(row) * 8 + 1) * 4 + 3] = 255;
    for (int row = 2; row < 19; ++row) atlas.rgba[(static_cast<std::size_t>(row) * 8 + 5) * 4 + 3] = 200;
    atlas.glyphs = {{first, 0, 0, 4, 20, 5}, {second, 4, 0, 4, 20, 5}};
    return atlas;
  };
  EXPECT_FLOAT_EQ(Font(atlasWith(U'H', 6, 16, U'g'), nullptr).capitalsMiddle(), 11.0f);
  EXPECT_FLOAT_EQ(Font(atlasWith(U'0', 4, 16, U'x'), nullptr).capitalsMiddle(), 10.0f) << "a font of digits";
  EXPECT_FLOAT_EQ(Font(atlasWith(U'H', 7, 15, U'0'), nullptr).capitalsMiddle(), 11.0f) << "H before 0";
  EXPECT_FLOAT_EQ(Font(atlasWith(U'a', 6, 16, U'b'), nullptr).capitalsMiddle(), 10.0f) << "neither: the line's middle";
  EXPECT_FLOAT_EQ(Font(atlasWith(U'H', 0, 0, U'b'), nullptr).capitalsMiddle(), 10.0f) << "an H without ink";
  EXPECT_FLOAT_EQ(Font(testAtlas(), nullptr).capitalsMiddle(), 10.0f) << "no pixels at all";
}

TEST(Font, FaceNamesMapToPatterns) {
  fakes::Files files;
  EXPECT_EQ(Font::patternForFace(files, "Kronika"), "sans:bold");  // no map at all
  files.files["fonts/faces.json"] = R"({"Kronika": "Comfortaa:bold", "Digit": 7})";
  EXPECT_EQ(Font::patternForFace(files, "Kronika"), "Comfortaa:bold");
  EXPECT_EQ(Font::patternForFace(files, "PUSAB"), "sans:bold");
  EXPECT_EQ(Font::patternForFace(files, "Digit"), "sans:bold");  // not a pattern
  files.files["fonts/faces.json"] = "{ not json";
  EXPECT_EQ(Font::patternForFace(files, "Kronika"), "sans:bold");
}

// A damaged map gives the fallback pattern and a line saying what is wrong with it; a face mapped to
// an empty pattern or one holding a control byte never reaches the font library (a zero byte
// would cut the pattern short, so another face than the map names would be found).
TEST(Font, DamagedFaceMapsFallBackAndSayWhy) {
  struct Case {
    const char* what;
    std::string map;
    const char* face;
    const char* logged;
  };
  const Case cases[] = {
      {"not JSON", "{ not json", "Kronika", "ERROR: fonts/faces.json\tdoes not read:\t"},
      {"cut short", R"({"Kronika": "Comfor)", "Kronika", "ERROR: fonts/faces.json\tdoes not read:\t"},
      {"not UTF-8", "{\"Kronika\": \"Comfortaa\x80\"}", "Kronika", "ERROR: fonts/faces.json\tdoes not read:\t"},
      {"a list", R"(["Kronika", "Comfortaa:bold"])", "Kronika",
       "ERROR: fonts/faces.json\tdoes not read:\twants an object of face names"},
      {"too large", "{\"Kronika\": \"Comfortaa:bold\"}" + std::string(70000, ' '), "Kronika",
       "ERROR: fonts/faces.json\tdoes not read:\tlarger than\t65536\tbytes"},
      {"a number", R"({"Digit": 7})", "Digit", "ERROR: fonts/faces.json\tBad font face\tDigit\twants a fontconfig pattern"},
      {"null", R"({"Digit": null})", "Digit", "ERROR: fonts/faces.json\tBad font face\tDigit\twants a fontconfig pattern"},
      {"empty", R"({"Digit": ""})", "Digit", "ERROR: fonts/faces.json\tBad font face\tDigit\twants a fontconfig pattern"},
      {"a zero byte", R"({"Digit": "\u0000_ib_ibk"})", "Digit",
       "ERROR: fonts/faces.json\tBad font face\tDigit\twants a fontconfig pattern"},
      {"a line feed", R"({"Digit": "DSEG7\nClassic"})", "Digit",
       "ERROR: fonts/faces.json\tBad font face\tDigit\twants a fontconfig pattern"},
  };
  for (const Case& c : cases) {
    fakes::Files files;
    files.files["fonts/faces.json"] = c.map;
    EXPECT_EQ(Font::patternForFace(files, c.face), "sans:bold") << c.what;
    const auto& lines = platform::recentLogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].rfind(c.logged, 0), 0u) << c.what << ": " << lines[lines.size() - 2];
    EXPECT_EQ(lines.back(), std::string("Unknown font face\t") + c.face + "\tsans:bold") << c.what;
  }
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  EXPECT_EQ(engine::decodeUtf8("a€£¥"), std::u32string(U"a€£¥"));
  EXPECT_EQ(engine::decodeUtf8("\xE2\x82"), std::u32string(U"\uFFFD"));       // cut off
  EXPECT_EQ(engine::decodeUtf8("\xC0\xAFx"), std::u32string(U"\uFFFDx"));     // overlong
  EXPECT_EQ(engine::decodeUtf8("\xFFx"), std::u32string(U"\uFFFDx"));
}

}  // namespace
