#include <gtest/gtest.h>

#include "platform/ScreenArea.h"

namespace {

using platform::ScreenArea;

TEST(ScreenArea, IsTheWindowWhenItsShapeIsAllowedAndCentredOtherwise) {
  struct Case {
    int windowWidth, windowHeight;
    ScreenArea expected;
  };
  const Case cases[] = {
      {576, 1024, {0, 0, 576, 1024}},    // 9:16
      {768, 1024, {0, 0, 768, 1024}},    // 3:4
      {1024, 1024, {0, 0, 1024, 1024}},  // square: the widest allowed
      {900, 1950, {0, 0, 900, 1950}},    // exactly 9:19.5: the tallest allowed
      {899, 1950, {0, 1, 899, 1947}},    // just taller: full width, rounded down so the shape stays allowed
      {400, 1000, {0, 67, 400, 866}},    // 400 * 19.5 / 9 = 866.7
      {1280, 720, {280, 0, 720, 720}},   // landscape: a square with bars beside it
      {1025, 1024, {0, 0, 1024, 1024}},  // one pixel too wide: (1025 - 1024) / 2 rounds to 0
      {1, 1, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight));
    const ScreenArea a = platform::screenAreaFor(c.windowWidth, c.windowHeight);
    EXPECT_EQ(a, c.expected) << a.x << "," << a.y << " " << a.width << "x" << a.height;
    const double aspect = static_cast<double>(a.width) / a.height;
    EXPECT_GE(aspect, 9.0 / 19.5 - 1e-12);
    EXPECT_LE(aspect, 1.0);
    EXPECT_LE(a.x + a.width, c.windowWidth);
    EXPECT_LE(a.y + a.height, c.windowHeight);
  }
}

}  // namespace
