#pragma once
// A sprite animation: frames, each a shader shown for a duration. Read from animation files by
// the game's description loader, played by AnimatedSprite.

#include <memory>
#include <vector>

#include "engine/render/Shader.h"

namespace engine {

struct AnimationFrame {
  ShaderPtr shader;
  float duration = 0.1f;  // seconds
};

struct Animation {
  std::vector<AnimationFrame> frames;
  bool loop = true;  // false: plays once and holds the last frame
};
using AnimationPtr = std::shared_ptr<const Animation>;

}  // namespace engine
