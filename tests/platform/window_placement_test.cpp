// The window's place, size and fullscreen state kept from one launch to the next, and what the
// file may hold that is not a window.

#include <string>

#include <gtest/gtest.h>

#include "platform/WindowPlacement.h"
#include "temp_dir.h"

namespace {

// Round trips and refusals of the window placement file, each test in a scratch directory of its
// own. One test writes a placement and reads it back field by field; the other plants texts under
// the same file name and expects the reader to give nothing. A read result is empty both when no
// file exists and when its contents are refused, so a caller needs a single check.
TEST(WindowPlacement, ComesBackAsItWasWritten) {
  platform_test::TempDir dir;
  EXPECT_FALSE(platform::readWindowPlacement(dir.path())) << "first launch: nothing kept";
  for (const platform::WindowPlacement p : {platform::WindowPlacement{120, -40, 700, 933, false},
                                            platform::WindowPlacement{1930, 10, 768, 1024, true}}) {
    ASSERT_TRUE(platform::writeWindowPlacement(dir.path(), p));
    const auto back = platform::readWindowPlacement(dir.path());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, p.x);
    EXPECT_EQ(back->y, p.y);
    EXPECT_EQ(back->width, p.width);
    EXPECT_EQ(back->height, p.height);
    EXPECT_EQ(back->fullscreen, p.fullscreen);
  }
  // The target folder and its parent do not exist: the write reports failure through its result
  // and does not throw.
  EXPECT_FALSE(platform::writeWindowPlacement(dir.path() / "missing" / "folder", {0, 0, 640, 480, false}));
}

TEST(WindowPlacement, RefusesWhatNoWindowCanBe) {
  platform_test::TempDir dir;
  const char* damaged[] = {
      "",
      "not json",
      "[1, 2, 3]",
      R"({"x": 0, "y": 0, "width": 640})",                                   // no height
      R"({"x": 0, "y": 0, "width": "640", "height": 480})",                  // a string
      R"({"x": 0, "y": 0, "width": 640.5, "height": 480})",                  // not whole
      R"({"x": 0, "y": 0, "width": 10, "height": 480})",                     // too small
      R"({"x": 0, "y": 0, "width": 640, "height": 99999})",                  // too large
      R"({"x": 0, "y": 1e300, "width": 640, "height": 480})",
      R"({"x": -99999999999, "y": 0, "width": 640, "height": 480})",
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    // Each text replaces the one before it in the same file. The last two hold numbers far outside
    // a 32-bit integer, and 640.5 is a number but not whole, so being numeric is not enough.
    platform_test::writeFile(dir.path() / platform::kWindowPlacementFile, text);
    EXPECT_FALSE(platform::readWindowPlacement(dir.path()));
  }
  platform_test::writeFile(dir.path() / platform::kWindowPlacementFile,
                           R"({"x": 5, "y": 6, "width": 640, "height": 480, "fullscreen": "yes"})");
  const auto kept = platform::readWindowPlacement(dir.path());
  ASSERT_TRUE(kept) << "a fullscreen flag that is not a boolean is only not fullscreen";
  EXPECT_FALSE(kept->fullscreen);
}

}  // namespace
