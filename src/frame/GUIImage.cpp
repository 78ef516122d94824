/*
 * Draws a shader over a zoomed GUI rectangle and registers the component's members by name.
 */
#include "frame/GUIImage.h"

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/scene/ComponentRegistry.h"
#include "platform/Log.h"

namespace frame {

void CGUIImage::onRenderGUI() {
  if (!shader) {
    platform::logLine("ERROR: GUIImage with no image");
    return;
  }
  // Half the growth goes to each side: at zoom 0.1, a 200 by 100 image at (50, 50) is drawn 220 by
  // 110 at (40, 45).
  const float gx = zoom * size.x, gy = zoom * size.y;
  engine::Engine::instance().gui().rect(position.x - gx / 2.0f, position.y - gy / 2.0f, size.x + gx, size.y + gy,
                                        shader);
}

void registerGuiImageClass(engine::ComponentRegistry& registry) {
  registry.add<CGUIImage>("CGUIImage", "CGameComponent")
      .member("shader", &CGUIImage::shader)
      .member("zoom", &CGUIImage::zoom)
      .member("position", &CGUIImage::position)
      .member("size", &CGUIImage::size);
}

}  // namespace frame
