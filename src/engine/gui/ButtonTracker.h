#pragma once
// What an immediate-mode button answers, worked out from the touches of the frame. A button
// has no identity between frames: a touch belongs to whatever button holds the point where it
// began. Held: such a touch is still down. Clicked: such a touch ended inside this frame.
// DoubleClicked: a click following an earlier click in the same button within 0.3 s.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gui/GuiSpace.h"
#include "engine/input/Input.h"

namespace engine {

enum class ButtonState { Idle, Held, Clicked, DoubleClicked };

// A tap a screen acts on: a click, or the second of a quick pair (which must not be lost).
inline bool isClick(ButtonState state) {
  return state == ButtonState::Clicked || state == ButtonState::DoubleClicked;
}

struct GuiRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // top-left and size, GUI units
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class ButtonTracker {
 public:
  // Two clicks at most this far apart make a double click.
  static constexpr double kDoubleClickSeconds = 0.3;

  // Forgets clicks too old to pair; called once per frame with the current time in seconds.
  void beginFrame(double now);
  // The answer of a button over rect (GUI units) for this frame's touches (screen pixels,
  // mapped through space). Buttons asked in the same frame see the same touches.
  ButtonState evaluate(const GuiRect& rect, const std::vector<Touch>& touches, const GuiSpace& space, double now);

 private:
  struct Click {
    Vec2 point;  // GUI units, where the touch ended
    double time = 0.0;
    int touchId = 0;
    std::uint64_t serial = 0;  // which frame's click, so a click never pairs with itself
  };
  std::vector<Click> clicks_;
  std::uint64_t frame_ = 0;
};

}  // namespace engine
