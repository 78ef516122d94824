// The controller's pure rules: the square-screen aspect, the layout by aspect, the peep-hole's
// cover and which contacts end a run.

#include <gtest/gtest.h>

#include "components/menucontroller.h"
#include "components/mainmenuscreen.h"
#include "frame/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactInfo.h"

namespace {

// The expected aspect is height over width, so an upright 720 by 1280 screen gives about 1.78 and
// the same screen on its side 0.5625.
struct AspectCase {
  double width, height, aspect;
};

TEST(ControllerAspect, NearSquareScreensCountAsSquare) {
  // Ratios close to 1 snap to exactly 1.0: 800/768 is about 1.04 and becomes 1.0. Both limits lie
  // outside the snapped range, since 1.099 still snaps while 1.1 and 0.9 come back unchanged.
  const AspectCase cases[] = {
      {720, 720, 1.0},          {768, 800, 1.0},           {800, 768, 1.0},
      {1000, 1099, 1.0},        {1000, 1100, 1.1},         {1000, 900, 0.9},
      {720, 1280, 1280.0 / 720}, {768, 1024, 1024.0 / 768}, {1280, 720, 720.0 / 1280},
  };
  for (const AspectCase& c : cases)
    EXPECT_DOUBLE_EQ(frame::heightOverWidth(c.width, c.height), c.aspect) << c.width << "x" << c.height;
}

TEST(ControllerAspect, LayoutBySquareness) {
  const frame::MenuLayout square = frame::menuLayout(true);
  EXPECT_FLOAT_EQ(square.heroRowY, -80.0f);
  EXPECT_FLOAT_EQ(square.arrowSize, 200.0f);
  const frame::MenuLayout tall = frame::menuLayout(false);
  EXPECT_FLOAT_EQ(tall.heroRowY, 80.0f);
  EXPECT_FLOAT_EQ(tall.arrowSize, 232.0f);
}

// The area of the screen left uncovered by the hole's square and the bands, by sampling.
int uncoveredSamples(const frame::PeepHoleRects& r, engine::Vec2 min, engine::Vec2 max, bool countHole) {
  int uncovered = 0;
  // Samples start half a unit in and step by 7, so they never fall on the whole-number edges these
  // tests use and the count doesn't depend on which edges a rectangle contains. A gap narrower
  // than 7 units can slip between them.
  for (float y = min.y + 0.5f; y < max.y; y += 7.0f)
    for (float x = min.x + 0.5f; x < max.x; x += 7.0f) {
      int covers = countHole && r.hole.contains({x, y}) ? 1 : 0;
      for (const auto& band : r.bands)
        if (band.width > 0 && band.height > 0 && band.contains({x, y})) ++covers;
      // Only points with no cover count, so overlapping bands pass unnoticed.
      if (covers == 0) ++uncovered;
    }
  return uncovered;
}

TEST(ControllerPeepHole, BandsCoverEverythingButTheSquare) {
  const engine::Vec2 min{-512, -683}, max{512, 683};
  // Radius 1500 reaches past every edge of the 1024 by 1366 screen, so the hole alone must cover
  // it.
  struct Case {
    float x, y, r;
  } cases[] = {{0, 0, 0}, {0, 0, 300}, {-200, 150, 120}, {0, 0, 1500}};
  for (const Case& c : cases) {
    const frame::PeepHoleRects r = frame::peepHoleRects(c.x, c.y, c.r, min, max);
    EXPECT_FLOAT_EQ(r.hole.x, c.x - c.r);
    EXPECT_FLOAT_EQ(r.hole.y, c.y - c.r);
    EXPECT_FLOAT_EQ(r.hole.width, 2 * c.r);
    EXPECT_EQ(uncoveredSamples(r, min, max, true), 0) << c.r;
  }
  // Radius 0: the bands alone cover the whole screen.
  EXPECT_EQ(uncoveredSamples(frame::peepHoleRects(0, 0, 0, min, max), min, max, false), 0);
  // A real hole leaves its square to the image.
  EXPECT_GT(uncoveredSamples(frame::peepHoleRects(0, 0, 300, min, max), min, max, false), 0);
}

TEST(ControllerCollision, OnlyHeroAgainstGroundEndsTheRun) {
  // Bits 64 and 16 must meet, one on each collider and in either order; two of the same kind, or
  // either one with another category, give false.
  struct Case {
    int a, b;
    bool touchDown;
  } cases[] = {
      {64, 16, true}, {16, 64, true}, {64, 32, false}, {32, 64, false}, {64, 2, false},
      {64, 1, false}, {1, 16, false}, {4, 16, false},  {64, 64, false}, {16, 16, false},
  };
  for (const Case& c : cases) {
    engine::Collider first, second;
    first.setCategoryBits(c.a);
    second.setCategoryBits(c.b);
    EXPECT_EQ(frame::globalCollitionPostSolve(first, second, engine::ContactInfo{}), c.touchDown) << c.a << "/" << c.b;
  }
}

}  // namespace
