#pragma once
// The camera component (class "Camera"): a perspective eye at its object's world position,
// looking along -z at the plane z = 0 (so the object's z is above 0, e.g. 1000). The scene's
// active camera is the one the world is drawn through.

#include "engine/core/Math.h"
#include "engine/render/CameraView.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera : public Component {
 public:
  float fov = 90.0f;  // vertical field of view, degrees

  // The view onto a screen of that pixel size. Needs an owning object.
  CameraView view(int screenWidth, int screenHeight) const;
  // The view onto the platform's screen. The conversions below use it; they need the engine.
  CameraView view() const;

  // World point to screen pixel.
  Vec2 worldToScreen(Vec3 world) const;
  // Where the ray through a screen pixel meets the plane z = 0.
  Vec3 screenToPlane(Vec2 screen) const;
  // World point to GUI point, and a GUI point's ray onto the plane z = 0.
  Vec2 worldToGui(Vec3 world) const;
  Vec3 guiToPlane(Vec2 gui) const;

  // A camera that leaves the scene stops being the active one, so nothing draws through it.
  void onLeaveScene() override;
};

}  // namespace engine
