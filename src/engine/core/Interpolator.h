#pragma once
// Keyed interpolators (value over a parameter, usually a particle's life from 0 to 1), built
// from description settings and evaluated by linear interpolation between keys.

#include <map>
#include <memory>

#include "engine/core/Math.h"

namespace engine {

template <typename T>
class Interpolator {
 public:
  // Adds or replaces the value at key.
  void insert(float key, const T& value) { keys_[key] = value; }
  bool empty() const { return keys_.empty(); }
  // Value at t: the nearest key's value outside the keyed range, linear in between.
  T at(float t) const {
    if (keys_.empty()) return T{};
    auto hi = keys_.lower_bound(t);
    if (hi == keys_.begin()) return hi->second;
    if (hi == keys_.end()) return std::prev(hi)->second;
    auto lo = std::prev(hi);
    const float f = (t - lo->first) / (hi->first - lo->first);
    return lerp(lo->second, hi->second, f);
  }

 private:
  static float lerp(float a, float b, float f) { return a + (b - a) * f; }
  static Vec3 lerp(Vec3 a, Vec3 b, float f) { return {lerp(a.x, b.x, f), lerp(a.y, b.y, f), lerp(a.z, b.z, f)}; }
  static Vec4 lerp(Vec4 a, Vec4 b, float f) {
    return {lerp(a.x, b.x, f), lerp(a.y, b.y, f), lerp(a.z, b.z, f), lerp(a.w, b.w, f)};
  }
  std::map<float, T> keys_;
};

using InterpolatorF = Interpolator<float>;
using InterpolatorV = Interpolator<Vec3>;
using InterpolatorV4 = Interpolator<Vec4>;

}  // namespace engine
