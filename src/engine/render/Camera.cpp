/*
 * Builds a fresh CameraView from the owning object's position on each call and runs the world,
 * screen and GUI conversions through it, so results follow the object and the screen size as they
 * change.
 */
#include "engine/render/Camera.h"

#include <cassert>

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/scene/SceneObject.h"

namespace engine {

CameraView Camera::view(int screenWidth, int screenHeight) const {
  assert(object());
  CameraView v;
  v.eye = object()->worldPosition();
  v.fovDegrees = fov;
  v.screenWidth = static_cast<float>(screenWidth);
  v.screenHeight = static_cast<float>(screenHeight);
  return v;
}

CameraView Camera::view() const {
  const platform::Platform& p = Engine::instance().platform();
  return view(p.screenWidth(), p.screenHeight());
}

Vec2 Camera::worldToScreen(Vec3 world) const { return view().worldToScreen(world); }

Vec3 Camera::screenToPlane(Vec2 screen) const { return view().screenToPlane(screen); }

Vec2 Camera::worldToGui(Vec3 world) const { return Engine::instance().gui().screenToGui(worldToScreen(world)); }

// The GUI point becomes a screen pixel first, because the ray is defined in pixels.
Vec3 Camera::guiToPlane(Vec2 gui) const { return screenToPlane(Engine::instance().gui().guiToScreen(gui)); }

void Camera::onLeaveScene() {
  Scene& scene = Engine::instance().scene();
  // If another camera is active by now, it stays active.
  if (scene.activeCamera() == this) scene.setActiveCamera(nullptr);
}

}  // namespace engine
