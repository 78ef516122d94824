#include "engine/render/CameraView.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
// The field of view is kept away from 0 and 180 degrees, where the projection degenerates.
constexpr float kMinFov = 1.0f;
constexpr float kMaxFov = 179.0f;
}  // namespace

float CameraView::focalLength() const {
  const float fov = std::fmin(kMaxFov, std::fmax(kMinFov, fovDegrees)) * kPi / 180.0f;
  return screenHeight * 0.5f / std::tan(fov * 0.5f);
}

float CameraView::scaleAt(float z) const { return focalLength() / depthOf(z); }

Vec3 CameraView::screenToPlane(Vec2 screen, float planeZ) const {
  const float depth = depthOf(planeZ);
  if (depth <= 0.0f) return {eye.x, eye.y, planeZ};
  const float s = depth / focalLength();
  return {eye.x + (screen.x - screenWidth * 0.5f) * s, eye.y - (screen.y - screenHeight * 0.5f) * s, planeZ};
}

}  // namespace engine
