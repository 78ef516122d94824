/*
 * Steers an on-screen pointer from a controller's held directions and turns a button press into a
 * synthetic touch. A call draws before it moves, so the image shows where the previous call left
 * the pointer, while the tap and the position handed to the Gui use the new one. Position,
 * velocity and opacity persist in controllerPointer.
 */
#include "frame/pointer.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "frame/Screen.h"
#include "frame/mthread.h"
#include "platform/Log.h"

namespace frame {

namespace {
// The pointer image's size in GUI units.
constexpr float kPointerWidth = 128.0f;
constexpr float kPointerHeight = 189.0f;
// Velocity added per frame while a direction is held (an acceleration per frame, unbounded).
constexpr float kPush = 70.0f;
// Velocity kept per frame once no direction is held: a single push of 70 drops below 1 on the 20th
// idle frame.
constexpr float kGlide = 0.8f;
constexpr float kFade = 0.95f;
}  // namespace

void doMousePointer() {
  engine::Engine& engine = engine::Engine::instance();
  const engine::Input& input = engine.input();
  if (input.controllerCount() == 0) return;
  ControllerPointer& p = controllerPointer;
  engine::Gui& gui = engine.gui();

  gui.pushColor(1.0f, 1.0f, 1.0f, p.alpha);
  gui.rect(p.x, p.y, kPointerWidth, kPointerHeight, p.shader);
  gui.popColor();

  const bool up = input.keyHeld("joystick up"), down = input.keyHeld("joystick down");
  const bool left = input.keyHeld("joystick left"), right = input.keyHeld("joystick right");
  // Opposite directions do not cancel: up wins over down, and left over right.
  if (up)
    p.vy -= kPush;
  else if (down)
    p.vy += kPush;
  if (left)
    p.vx -= kPush;
  else if (right)
    p.vx += kPush;

  const float dt = static_cast<float>(engine.frameLength());
  p.x += p.vx * dt;
  p.y += p.vy * dt;
  // Only the top-left corner, the point that taps, is kept inside Screen; the image may reach past
  // the right and bottom edges.
  p.y = std::clamp(p.y, Screen.min.y, Screen.max.y);
  p.x = std::clamp(p.x, Screen.min.x, Screen.max.x);

  if (!up && !down && !left && !right) {
    p.vx *= kGlide;
    p.vy *= kGlide;
    if (std::fabs(p.vx) + std::fabs(p.vy) < 1.0f) p.alpha *= kFade;
  } else {
    p.alpha = 1.0f;
  }

  if (input.keyPressed("joystick a")) {
    p.alpha = 1.0f;
    const engine::Vec2 touch = gui.guiToTouch({p.x, p.y});
    platform::log("Touch", touch.x, touch.y);
    // Synthetic touches travel as screen pixels, like the platform's own.
    const engine::Vec2 screen = gui.guiToScreen({p.x, p.y});
    const float sx = screen.x, sy = screen.y;
    // Both phases go in one task, so Began is sent before Ended.
    mthread().run(
        [sx, sy] {
          engine::Input::sendTouch(engine::kPointerTouchId, platform::TouchPhase::Began, sx, sy);
          engine::Input::sendTouch(engine::kPointerTouchId, platform::TouchPhase::Ended, sx, sy);
        },
        "pointer touch");
  }
  gui.setPointer({p.x, p.y}, p.alpha);
}

}  // namespace frame
