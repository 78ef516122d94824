#pragma once
// What a collider hears about one contact. Filled by the physics step for the collider being
// told; valid only during the call.

#include "engine/core/Math.h"

namespace engine {

class Collider;

struct ContactInfo {
  // The collider met. Always set for enter, pre-solve and post-solve; null in a leave whose
  // other collider has already left the world.
  Collider* other = nullptr;
  // Unit normal in world axes, pointing from the collider told towards the other; zero when
  // there are no points.
  Vec2 normal;
  // Contact points in world units; pointCount is 0, 1 or 2 (0 for sensors and for a leave).
  int pointCount = 0;
  Vec2 points[2];
  // Post-solve only: the impulses the step applied, their magnitudes summed over the points, in
  // the game's impulse unit of kNewtonSecondsPerImpulse N·s (Units.h). Zero in the other
  // notifications.
  float normalImpulse = 0.0f;
  float tangentImpulse = 0.0f;
};

}  // namespace engine
