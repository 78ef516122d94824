#pragma once
// A shader: how a texture is drawn. The fields follow the shader records of the shader list
// ("shaders/system.mtl"). Draw order runs from 0 (first, at the back) to 255.

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct Shader {
  std::string name;
  TexturePtr texture;  // null: plain colour
  platform::Blend blend = platform::Blend::None;
  int order = 128;
  bool depthTest = true;
  bool bindArrays = false;   // per-vertex colour and texture coordinate arrays (particles)
  bool texCoordGen = false;  // texture coordinates from world position (tiled ground)
  Vec2 translation;          // texture coordinate offset
  float rotation = 0.0f;     // texture coordinate rotation, radians
  Vec2 scale{1.0f, 1.0f};    // texture coordinate scale (above 1 repeats an unclamped texture)
  bool visible = true;       // false only for the shader "none", which draws nothing
};
using ShaderPtr = std::shared_ptr<Shader>;

}  // namespace engine
