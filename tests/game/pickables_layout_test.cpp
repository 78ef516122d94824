// What pickables look like and where coin blocks put their coins: coin values, labels and
// sparkles, the shares a coin flies in, and the four patterns.

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <utility>

#include "components/pickables.h"

namespace {

namespace pk = frame::pickables;

TEST(PickableCoins, LooksFollowTheValue) {
  const struct {
    int value;
    float scale;
    bool sparkle;
    const char* label;
  } cases[] = {
      {1, 1.0f, false, ""},        {2, 1.0f, false, "2"},     {9, 1.0f, false, "9"},
      {10, 1.5f, true, "10"},      {99, 1.5f, true, "99"},    {100, 2.0f, false, "100"},
      {999, 2.0f, false, "999"},   {1000, 2.5f, true, "1K"},  {1999, 2.5f, true, "1K"},
      {2500, 2.5f, true, "2K"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_FLOAT_EQ(pk::coinScale(c.value), c.scale);
    EXPECT_EQ(pk::coinSparkles(c.value), c.sparkle);
    EXPECT_EQ(pk::coinLabel(c.value), c.label);
  }
}

TEST(PickableCoins, SharesAddUpToTheValue) {
  const struct {
    int value;
    std::vector<int> shares;
  } cases[] = {
      {1000, {90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 10}},
      {100, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
      {10, {2, 2, 2, 2, 2}},
      {1, {1}},
      {7, {7}},
      // Only the three course values fly in small shares; others go in thousands.
      {2500, {1000, 1000, 500}},
      {999, {999}},
      {0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::vector<int> shares = pk::coinShares(c.value);
    EXPECT_EQ(shares, c.shares);
    EXPECT_EQ(std::accumulate(shares.begin(), shares.end(), 0), c.value);
  }
}

TEST(PickablePatterns, EachPatternHoldsItsCoinsOnceEach) {
  const std::pair<int, std::size_t> cases[] = {{1, 4}, {2, 5}, {3, 12}, {4, 32}, {0, 0}, {5, 0}, {-1, 0}};
  for (const auto& [pattern, count] : cases) {
    SCOPED_TRACE(pattern);
    const std::vector<engine::Vec2> places = pk::patternPlaces(pattern, 300.0f, -40.0f);
    EXPECT_EQ(places.size(), count);
    std::set<std::pair<float, float>> distinct;
    for (const engine::Vec2& p : places) distinct.insert({p.x, p.y});
    EXPECT_EQ(distinct.size(), places.size()) << "two coins on one place";
  }
}

TEST(PickablePatterns, CrossesAreLaidInOrderAroundTheCentre) {
  using V = std::vector<engine::Vec2>;
  EXPECT_EQ(pk::patternPlaces(1, 1000.0f, 50.0f), (V{{800, 50}, {1200, 50}, {1000, 250}, {1000, -150}}));
  EXPECT_EQ(pk::patternPlaces(2, 1000.0f, 50.0f),
            (V{{1000, 50}, {800, 50}, {1200, 50}, {1000, 250}, {1000, -150}}));
}

TEST(PickablePatterns, GridsPutRowsFromTheTopAndColumnsFromTheLeft) {
  // The arrow's long shaft is row 3 (100 above the centre), columns 1 to 8; its tip is column 8.
  const std::vector<engine::Vec2> arrow = pk::patternPlaces(3, 0.0f, 1000.0f);
  ASSERT_EQ(arrow.size(), 12u);
  EXPECT_EQ(arrow[0], (engine::Vec2{400, 1500}));   // row 1, column 6
  EXPECT_EQ(arrow[1], (engine::Vec2{600, 1300}));   // row 2, column 7
  EXPECT_EQ(arrow[2], (engine::Vec2{-600, 1100}));  // row 3, column 1
  EXPECT_EQ(arrow[9], (engine::Vec2{800, 1100}));   // row 3, column 8
  EXPECT_EQ(arrow[10], (engine::Vec2{600, 900}));   // row 4, column 7
  EXPECT_EQ(arrow[11], (engine::Vec2{400, 700}));   // row 5, column 6

  // The start sign: 19 columns, so column j lies (j - 9.5) × 200 from the centre.
  const std::vector<engine::Vec2> sign = pk::patternPlaces(4, 0.0f, 1000.0f);
  ASSERT_EQ(sign.size(), 32u);
  EXPECT_EQ(sign.front(), (engine::Vec2{-1300, 1500}));  // row 1, column 3: the F's top
  EXPECT_EQ(sign.back(), (engine::Vec2{1500, 700}));     // row 5, column 17: the arrow's foot
  std::set<float> rows;
  for (const engine::Vec2& p : sign) rows.insert(p.y);
  EXPECT_EQ(rows, (std::set<float>{700, 900, 1100, 1300, 1500}));
}

}  // namespace
