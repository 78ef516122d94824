#pragma once
// The screen limits record: the visible area in GUI units. Created empty by the core script,
// filled at boot and rewritten on every "screen_resize".

#include <optional>

#include "engine/core/Math.h"

namespace frame {

struct ScreenLimits {
  double width = 0.0;   // pixels divided by the touch-to-screen scale
  double height = 0.0;
  engine::Vec2 min;     // GUI point of the top-left corner of the viewport
  engine::Vec2 max;     // GUI point of the bottom-right corner
  std::optional<double> aspect;  // width / height, once "screen_resize" has run
  struct Area {
    double width = 0.0, height = 0.0;
  };
  std::optional<Area> UI;  // the visible GUI area, once "screen_resize" has run

  // Width over height as the crafts' camera distances read it: aspect, or 0.75 (a 768x1024
  // screen) before the first "screen_resize".
  double widthOverHeight() const;
  // Height over width as the menu's layouts read it: exactly 1 on a square screen (see
  // heightOverWidth below); 0 before the first "screen_resize".
  double layoutHeightOverWidth() const;
  // Whether the layouts take the screen as square.
  bool square() const { return layoutHeightOverWidth() == 1.0; }
};

// A screen's height over its width, taken as exactly 1 when strictly between 0.9 and 1.1.
double heightOverWidth(double width, double height);

// The game's one screen record.
inline ScreenLimits Screen;

}  // namespace frame
