#pragma once
// Vector helpers of the actions and the craft's parts. They take any record with fields x, y
// (and z for the 3D forms), so engine::Vec2, engine::Vec3 and the physics' vectors all fit;
// where a first argument is named into, the result is written into it.

#include <cmath>
#include <numbers>

#include "engine/core/Math.h"

namespace frame {

// Degrees to radians.
inline float toRad(float degrees) {
  return 2.0f * std::numbers::pi_v<float> * degrees / 360.0f;
}

template <typename V>
engine::Vec3 copyVec(const V& v) {
  return {v.x, v.y, v.z};
}

template <typename V>
engine::Vec2 copyVec2(const V& v) {
  return {v.x, v.y};
}

// Squared 2D length.
template <typename V>
float lenSqVec2(const V& v) {
  return v.x * v.x + v.y * v.y;
}

// into = a (1 - t) + b t, for x, y and z.
template <typename Into, typename A, typename B>
void lerp(Into& into, const A& a, const B& b, float t) {
  into.x = a.x * (1.0f - t) + b.x * t;
  into.y = a.y * (1.0f - t) + b.y * t;
  into.z = a.z * (1.0f - t) + b.z * t;
}

// into = a (1 - t) + b t, for x and y.
template <typename Into, typename A, typename B>
void lerp2(Into& into, const A& a, const B& b, float t) {
  into.x = a.x * (1.0f - t) + b.x * t;
  into.y = a.y * (1.0f - t) + b.y * t;
}

// Scales x and y to length 1 when the 2D length is above 0; returns the length it had.
template <typename V>
float normalize(V& v) {
  const float length = std::sqrt(lenSqVec2(v));
  if (length > 0.0f) {
    v.x /= length;
    v.y /= length;
  }
  return length;
}

// into = v turned by angle radians (counter-clockwise); into may be v.
template <typename Into, typename V>
void rotVec2(Into& into, const V& v, float angle) {
  const float x = v.x, y = v.y;
  const float c = std::cos(angle), s = std::sin(angle);
  into.x = c * x - s * y;
  into.y = s * x + c * y;
}

}  // namespace frame
