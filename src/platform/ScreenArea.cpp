#include "platform/ScreenArea.h"

#include <cassert>
#include <cstdint>

namespace platform {

ScreenArea screenAreaFor(int windowWidth, int windowHeight) {
  assert(windowWidth > 0 && windowHeight > 0);
  const std::int64_t w = windowWidth, h = windowHeight;
  if (w > h) {
    // Wider than square: a square as tall as the window.
    return {static_cast<int>((w - h) / 2), 0, windowHeight, windowHeight};
  }
  // 9:19.5 is 6:13; integers keep the edge cases exact.
  if (13 * w >= 6 * h) return {0, 0, windowWidth, windowHeight};
  // Taller than the tallest phone: full width, height rounded down so the shape stays allowed.
  const std::int64_t areaHeight = w * 13 / 6;
  return {0, static_cast<int>((h - areaHeight) / 2), windowWidth, static_cast<int>(areaHeight)};
}

}  // namespace platform
