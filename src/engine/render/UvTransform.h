#pragma once
// The texture coordinate transform of a shader: scale, then rotate, then translate. Shared by
// the world queue and the GUI so a shader maps its texture the same way in both.

#include <cmath>

#include "engine/render/Shader.h"

namespace engine {

inline void applyUvTransform(const Shader& shader, float& u, float& v) {
  float su = u * shader.scale.x, sv = v * shader.scale.y;
  if (shader.rotation != 0.0f) {
    const float c = std::cos(shader.rotation), s = std::sin(shader.rotation);
    const float ru = su * c - sv * s;
    sv = su * s + sv * c;
    su = ru;
  }
  u = su + shader.translation.x;
  v = sv + shader.translation.y;
}

}  // namespace engine
