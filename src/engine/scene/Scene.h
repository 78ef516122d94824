#pragma once
// The running scene: the main scene object under which everything of the scene hangs, the
// pending destructions and the active camera.

#include <vector>

#include "engine/scene/SceneObject.h"

namespace engine {

class Camera;

class Scene {
 public:
  Scene();
  // The main scene object. Replacing it does not enter or leave anything; callers do.
  const ObjectPtr& root() const { return root_; }
  void setRoot(const ObjectPtr& root) { root_ = root; }

  // Takes the object out of its parent and the scene after delay seconds of world time
  // (a negative delay: at the end of this frame). Each object is destroyed once; later calls
  // for the same object do nothing.
  void destroy(const ObjectPtr& object, double delay, double now);
  // Runs the destructions that are due. The engine calls it once per frame, outside any physics
  // callback.
  void runDestructions(double now);

  // Drops the root and every pending destruction at once (the engine's shutdown, while the
  // subsystems the objects' components use still exist).
  void clear();

  Camera* activeCamera() const { return camera_; }
  void setActiveCamera(Camera* camera) { camera_ = camera; }

  // Visits every object in the scene, parents before children, children in order.
  template <typename F>
  void forEachObject(F&& f) const {
    if (root_) visit(*root_, f);
  }

 private:
  template <typename F>
  static void visit(SceneObject& object, F& f) {
    if (!object.inScene()) return;
    f(object);
    // Copy: a visit may add or remove children.
    const std::vector<ObjectPtr> children = object.children();
    for (const auto& child : children) visit(*child, f);
  }
  struct PendingDestruction {
    ObjectPtr object;
    double due;
  };
  ObjectPtr root_;
  std::vector<PendingDestruction> pending_;
  Camera* camera_ = nullptr;
};

}  // namespace engine
