#pragma once
// The sprite component (class "Sprite"): a textured rectangle at its object's world position
// and angle, in world units, drawn through the world queue.

#include "engine/core/Math.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Shader.h"
#include "engine/scene/Component.h"

namespace engine {

class Sprite : public Component {
 public:
  ShaderPtr shader;
  Vec2 size;          // world units; zero: the texture's pixel size
  Vec2 offset;        // world units, turned with the object
  float rotation = 0.0f;  // degrees, added to the object's angle
  Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // r, g, b, a
  float alpha = 1.0f;  // times the colour's alpha

  void collectDrawables(RenderQueue& queue) override;

 protected:
  // The rectangle this sprite draws, in world units: its centre (with the object's z), size and
  // angle in radians.
  struct Placement {
    Vec3 center;
    Vec2 size;
    float angle = 0.0f;
  };
  Placement placement(Vec2 drawnSize) const;
  platform::Color tint() const { return {color.x, color.y, color.z, color.w * alpha}; }
  // The size drawn with shader s: size, or the texture's size when size is zero.
  Vec2 drawnSize(const ShaderPtr& s) const;
};

}  // namespace engine
