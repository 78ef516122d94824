// The background's painted sky in a run: it stands behind the view wherever the camera goes, and
// its picture scrolls slowly against the flight, far behind the course, so that flight shows
// its speed.

#include <cmath>

#include "components/menucontroller.h"
#include "engine/render/Sprite.h"

namespace frame {

namespace {
// The picture moves at this part of the world's speed across the screen.
constexpr double kBackgroundParallax = 0.25;
}  // namespace

float CMenuController::backgroundDrift(double viewX, double side) {
  if (!(side > 0.0) || !std::isfinite(viewX)) return 0.0f;
  const double turns = viewX * kBackgroundParallax / side;
  return static_cast<float>(turns - std::floor(turns));
}

void CMenuController::driftBackground(double viewX) {
  auto* sprite = backgroundObject ? backgroundObject->get<engine::Sprite>() : nullptr;
  if (!sprite || !sprite->shader) return;
  sprite->shader->translation.x = backgroundDrift(viewX, sprite->size.x);
}

}  // namespace frame
