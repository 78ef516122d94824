#pragma once
// The camera's shake: about the camera's world position where the shake began, for a length of
// seconds, its amplitude falling to 0. Main thread only.

#include "engine/core/Math.h"
#include "engine/scene/SceneObject.h"

namespace frame {

class CameraShake {
 public:
  // Shakes camera from now for length seconds with amplitude (world units); a shake started
  // during another keeps the first rest position.
  void start(const engine::ObjectPtr& camera, double length, double amplitude);
  // Places camera for the world time now while a shake lasts. Every frame.
  void update(const engine::ObjectPtr& camera) const;
  // Ends a shake at world time end (before now: no shake is left to run).
  void endAt(double end) { shakeEnd_ = end; }
  // The world time the current or last shake ends.
  double end() const { return shakeEnd_; }

 private:
  double shakeEnd_ = 0.0;
  engine::Vec3 restCameraPosition_;
  double shakeLen_ = 0.0;
  double shakeAmp_ = 0.0;
};

}  // namespace frame
