#pragma once
// The game's screen area inside the window. The game lays out for portrait shapes from 9:19.5
// (a tall phone) to 1:1; a window of another shape shows the largest area of the nearest allowed
// shape, centred, with black bars around it.

namespace platform {

struct ScreenArea {
  int x = 0, y = 0;           // top-left corner in window pixels
  int width = 0, height = 0;  // size in pixels
  bool operator==(const ScreenArea&) const = default;
};

// The screen area of a window of windowWidth x windowHeight pixels (both above 0).
ScreenArea screenAreaFor(int windowWidth, int windowHeight);

}  // namespace platform
