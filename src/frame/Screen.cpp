/*
 * Derives the screen's proportions, with fallbacks until its size is known.
 */
#include "frame/Screen.h"

#include <cassert>

namespace frame {

namespace {
constexpr double kSquareLow = 0.9;
constexpr double kSquareHigh = 1.1;
constexpr double kWidthOverHeightBeforeResize = 0.75;
}  // namespace

// Width must be positive. 1000 by 950 gives 0.95 and counts as 1; 1000 by 900 gives 0.9, on the
// bound, and stays 0.9.
double heightOverWidth(double width, double height) {
  assert(width > 0.0);
  const double ratio = height / width;
  return ratio > kSquareLow && ratio < kSquareHigh ? 1.0 : ratio;
}

double ScreenLimits::widthOverHeight() const {
  if (aspect && *aspect > 0.0) return *aspect;
  return height > 0.0 && width > 0.0 ? width / height : kWidthOverHeightBeforeResize;
}

double ScreenLimits::layoutHeightOverWidth() const {
  return width > 0.0 && height > 0.0 ? heightOverWidth(width, height) : 0.0;
}

}  // namespace frame
