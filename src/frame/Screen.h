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
};

// The game's one screen record.
inline ScreenLimits Screen;

}  // namespace frame
