/*
 * Displaces the camera by sums of sines driven by the time left, so the picture at a moment
 * depends only on the world time and the values start stored.
 */
#include "components/camerashake.h"

#include <cmath>

#include "engine/Engine.h"

namespace frame {

void CameraShake::start(const engine::ObjectPtr& camera, double length, double amplitude) {
  const double now = engine::Engine::instance().worldTime();
  if (shakeEnd_ < now && camera) restCameraPosition_ = camera->worldPosition();
  shakeLen_ = length;
  shakeEnd_ = now + length;
  shakeAmp_ = amplitude;
}

void CameraShake::update(const engine::ObjectPtr& camera) const {
  const double rest = shakeEnd_ - engine::Engine::instance().worldTime();
  if (!(rest >= 0.0 && camera && shakeLen_ > 0.0)) return;
  // The fade is linear: amplitude 10 and length 2 give 2.5 half a second before the end.
  const double a = shakeAmp_ * rest / shakeLen_;
  const engine::Vec3 shift{static_cast<float>((std::sin(40.0 * rest) + std::sin(60.0 * rest)) * a),
                           static_cast<float>((std::sin(60.0 * rest) + std::sin(80.0 * rest)) * a), 0.0f};
  camera->setWorldPosition(restCameraPosition_ + shift);
}

}  // namespace frame
