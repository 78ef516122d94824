#pragma once
// A retained image drawn every frame in the GUI pass: a shader stretched over a GUI rectangle
// (position is its top-left corner), grown about its centre by zoom.

#include "engine/core/Math.h"
#include "engine/render/Shader.h"
#include "frame/CGameComponent.h"

namespace engine {
class ComponentRegistry;
}

namespace frame {

class CGUIImage : public CGameComponent {
 public:
  void onRenderGUI() override;

  engine::ShaderPtr shader;
  float zoom = 0.0f;  // growth as a fraction of the size
  engine::Vec2 position;
  engine::Vec2 size;
};

// Registers "CGUIImage" with its members.
void registerGuiImageClass(engine::ComponentRegistry& registry);

}  // namespace frame
