// The shared helpers: merging, the stack, list helpers, long durations, vectors and aligned text.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "engine/gui/Font.h"
#include "frame/util.h"
#include "frame/vectormath.h"
#include "platform/Log.h"

namespace {

using frame::newTable;
using frame::TablePtr;
using frame::Value;

// Comparing by text makes the lists readable in failures, but a number and a string with the same
// text count as equal.
std::vector<std::string> texts(const std::vector<Value>& values) {
  std::vector<std::string> out;
  for (const Value& v : values) out.push_back(v.text());
  return out;
}

TEST(Util, MergeOverwritesAndRunsTrackedCallbacks) {
  frame::CTrackedTable target;
  target.set("keep", 1);
  target.set("continues", 2);
  std::vector<double> seen;
  // Added after the first value was set. The callback sees only the later change made by the
  // merge, so 50 is the single entry and 2 never appears.
  target.onUpdate("continues", [&](const Value& v) { seen.push_back(v.number()); });
  frame::Table source;
  source.set("continues", 50);
  source.set("fresh", "x");
  frame::mergeTable(target, source);
  EXPECT_EQ(target.amount("keep"), 1);
  EXPECT_EQ(target.amount("continues"), 50);
  EXPECT_EQ(target.get("fresh").text(), "x");
  EXPECT_EQ(seen, std::vector<double>{50});
}

TEST(Util, StackPushesPopsAndCounts) {
  frame::Stack stack = frame::createStack();
  EXPECT_TRUE(stack.pop().empty());
  stack.push(Value());
  // push stops at the first nil or false argument, so a text after it is not added either.
  stack.push(false, "ignored");
  EXPECT_EQ(stack.getn(), 0u);
  stack.push("menu");
  // "flight" and "message" go on and the nil ends the list, which makes three entries with "menu".
  stack.push("flight", "message", Value(), "never");
  EXPECT_EQ(stack.getn(), 3u);
  // Entries are counted from the top, starting at 1; past the bottom the answer is nil.
  EXPECT_EQ(stack.getEntry(1).text(), "message");
  EXPECT_EQ(stack.getEntry(3).text(), "menu");
  EXPECT_TRUE(stack.getEntry(4).isNil());
  // The popped values come top first. Asking for more than there is returns what is left, without
  // an error.
  EXPECT_EQ(texts(stack.pop(2)), (std::vector<std::string>{"message", "flight"}));
  EXPECT_EQ(texts(stack.pop(5)), (std::vector<std::string>{"menu"}));
  EXPECT_EQ(stack.getn(), 0u);
}

TEST(Util, StackLivesInItsTable) {
  frame::Stack stack = frame::createStack();
  // Everything the stack knows is in its table, under "_et" and counted from 1 at the bottom, so a
  // second view needs nothing else.
  stack.push("choose_vehicle");
  // A view made again over the same table (as the game state holds it) sees the same entries.
  frame::Stack again(stack.table());
  EXPECT_EQ(again.getEntry(1).text(), "choose_vehicle");
  EXPECT_EQ(stack.table()->get("_et").table()->get(1).text(), "choose_vehicle");
}

TEST(Util, StackListsBottomFirst) {
  frame::Stack stack = frame::createStack();
  stack.push("menu", 2.5);
  stack.list();
  const auto& lines = platform::recentLogLines();
  ASSERT_GE(lines.size(), 3u);
  // The lines are counted back from the end because the log may hold output from earlier tests.
  EXPECT_EQ(lines[lines.size() - 3], "1\tmenu");
  EXPECT_EQ(lines[lines.size() - 2], "2\t2.5");
  EXPECT_EQ(lines.back(), "^^ top ^^");
}

TEST(Util, ListHelpers) {
  frame::Table list;
  for (const char* s : {"a", "b", "a", "c"}) list.append(s);
  // Only the first match goes: "a", "b", "a", "c" becomes "b", "a", "c". Removing a value that is
  // not there changes nothing.
  frame::remove_value(list, "a");
  frame::remove_value(list, "missing");
  frame::Table more;
  more.append("d");
  frame::append(list, more);
  // The source grows while it is being copied here, so the number of entries to copy has to be
  // that from before the call: four become eight.
  frame::append(list, list);  // onto itself: doubles once
  std::vector<std::string> got;
  for (std::size_t i = 1; i <= list.length(); ++i) got.push_back(list.get(i).text());
  EXPECT_EQ(got, (std::vector<std::string>{"b", "a", "c", "d", "b", "a", "c", "d"}));
}

TEST(Util, HumanTime) {
  struct Case {
    // Fractions are dropped and units of zero are left out, so 7200 gives only hours. 3725 splits
    // into 3600 + 2 * 60 + 5. The trailing blanks belong to the expected text, and infinity yields
    // an empty one.
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, ""},
      {0.5, ""},
      {1, "1 second "},
      {59.9, "59 sec"},
      {61, "1 minute 1 second "},
      {90, "1 minute 30 sec"},
      {3725, "1 hour 2 min 5 sec"},
      {7200, "2 hours "},
      {86400, "1 day "},
      {2 * 86400 + 3600 + 120 + 1, "2 days 1 hour 2 min 1 second "},
      {std::numeric_limits<double>::infinity(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(frame::humanTime(c.seconds), c.text) << c.seconds;
}

TEST(Util, VectorOperations) {
  EXPECT_FLOAT_EQ(frame::toRad(180.0f), std::numbers::pi_v<float>);
  EXPECT_FLOAT_EQ(frame::toRad(-90.0f), -std::numbers::pi_v<float> / 2.0f);

  const engine::Vec3 a{1, 2, 3}, b{3, 6, -1};
  engine::Vec3 m;
  // A quarter of the way from a to b: 1 + 0.25 * 2 = 1.5, 2 + 0.25 * 4 = 3 and 3 - 0.25 * 4 = 2.
  frame::lerp(m, a, b, 0.25f);
  EXPECT_EQ(m, (engine::Vec3{1.5f, 3.0f, 2.0f}));
  engine::Vec2 m2;
  frame::lerp2(m2, a, b, 1.0f);
  EXPECT_EQ(m2, (engine::Vec2{3, 6}));
  EXPECT_EQ(frame::copyVec2(a), (engine::Vec2{1, 2}));
  EXPECT_EQ(frame::copyVec(a), a);
  // Only x and y count, 1 + 4 = 5; z would have made it 14.
  EXPECT_FLOAT_EQ(frame::lenSqVec2(a), 5.0f);

  engine::Vec2 v{3, 4};
  // The vector is changed in place and the length it had before is returned.
  EXPECT_FLOAT_EQ(frame::normalize(v), 5.0f);
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_FLOAT_EQ(v.y, 0.8f);
  engine::Vec2 zero;
  // A zero vector has no direction: it is left as it is and 0 is returned, with no division by the
  // length.
  EXPECT_FLOAT_EQ(frame::normalize(zero), 0.0f);
  EXPECT_EQ(zero, (engine::Vec2{0, 0}));

  // Turning in place reads x and y before writing them.
  engine::Vec2 r{1, 2};
  // A quarter turn takes (x, y) to (-y, x), so (1, 2) becomes (-2, 1). Input and output are the
  // same object here.
  frame::rotVec2(r, r, std::numbers::pi_v<float> / 2.0f);
  EXPECT_NEAR(r.x, -2.0f, 1e-6f);
  EXPECT_NEAR(r.y, 1.0f, 1e-6f);
}

// Glyphs "a" advance 10 and "b" advance 20, line height 20.
engine::Font testFont() {
  platform::GlyphAtlas atlas;
  atlas.width = 64;
  atlas.height = 20;
  atlas.lineHeight = 20;
  // The last number of each glyph is its advance, so "ab" measures 10 + 20 = 30.
  atlas.glyphs = {{U'a', 0, 0, 10, 20, 10}, {U'b', 10, 0, 20, 20, 20}};
  return engine::Font(atlas, nullptr);
}

TEST(Util, AlignedTextPlacement) {
  struct Case {
    const char* name;
    const char* halign;
    const char* valign;
    float width, height;
    bool fit;
    frame::TextPlacement expected;
    float scaleAfter;
  };
  // "ab" measures 30 x 20 at scale 1.
  const Case cases[] = {
      {"left top draws as given", "left", "top", 100, 50, false, {5, 7, 100}, 1},
      {"no width breaks nothing", "left", "top", 0, 0, false, {5, 7, 0}, 1},
      {"right", "right", "top", 100, 50, false, {75, 7, 100}, 1},
      {"center middle", "center", "middle", 100, 50, false, {40, 22, 100}, 1},
      {"bottom", "left", "bottom", 100, 50, false, {5, 37, 100}, 1},
      {"unknown alignments add nothing", "middle", "center", 100, 50, false, {5, 7, 100}, 1},
      {"fit within the width keeps the scale", "center", "top", 100, 50, true, {40, 7, 100}, 1},
      {"fit of wider text scales to the width", "center", "bottom", 15, 50, true, {5, 47, 0}, 0.5f},
      {"wider text without fit overflows", "right", "top", 15, 50, false, {-10, 7, 15}, 1},
  };
  for (const Case& c : cases) {
    // A new font for each case, since placeText may change the scale of the one it is given.
    engine::Font font = testFont();
    const frame::TextPlacement p = frame::placeText(font, "ab", 5, 7, c.width, c.height, c.halign, c.valign, c.fit);
    EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.name;
    EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.name;
    EXPECT_FLOAT_EQ(p.lineWidth, c.expected.lineWidth) << c.name;
    EXPECT_FLOAT_EQ(font.scale(), c.scaleAfter) << c.name;
  }
}

TEST(Util, ScaleToFitShrinksOnlyWhatIsTooWide) {
  const engine::Font font = testFont();  // "ab" measures 30 wide at scale 1
  EXPECT_FLOAT_EQ(frame::scaleToFit(font, "ab", 2.0f, 60.0f), 2.0f);  // just fits
  EXPECT_FLOAT_EQ(frame::scaleToFit(font, "ab", 2.0f, 100.0f), 2.0f);
  // The result is the scale to use, not a factor on the one passed in: 15 / 30 = 0.5, whatever the
  // 2.0 was.
  EXPECT_FLOAT_EQ(frame::scaleToFit(font, "ab", 2.0f, 15.0f), 0.5f);
  EXPECT_FLOAT_EQ(frame::scaleToFit(font, "", 2.0f, 0.0f), 2.0f);  // nothing to shrink
}

}  // namespace
