// Fonts: measuring and laying out text over a glyph set, face names, UTF-8.

#include <gtest/gtest.h>

#include <string>

#include "engine/gui/Font.h"
#include "engine/gui/Utf8.h"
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
