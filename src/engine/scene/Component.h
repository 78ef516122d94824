#pragma once
// The base of every component. A component belongs to one scene object; the engine calls its
// hooks while the object is in the scene.

#include <string>

namespace engine {

class SceneObject;
class Engine;
class RenderQueue;

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // The registered class name ("CGUIButton", "Sprite", ...). Set by the registry on creation.
  const std::string& className() const { return className_; }
  // The owning object, or null before the component is attached.
  SceneObject* object() const { return object_; }
  bool inScene() const { return inScene_; }

  virtual void onEnterScene() {}
  virtual void onLeaveScene() {}
  // Once per frame, before the fixed steps.
  virtual void onUpdate() {}
  // Once per fixed physics step (1/60 s), before the step.
  virtual void onUpdateFixed() {}
  // Once per frame after the fixed steps, the frame pass and the due destructions, before
  // anything is drawn: what the frame's tasks and physics leave to settle (ends, animations).
  virtual void onLateUpdate() {}
  // Once per frame, after the world is drawn, in GUI space.
  virtual void onRenderGUI() {}
  // Drawables add their world-space geometry here; called once per frame while in the scene.
  virtual void collectDrawables(RenderQueue&) {}

 private:
  friend class SceneObject;
  friend class ComponentRegistry;
  std::string className_;
  SceneObject* object_ = nullptr;
  bool inScene_ = false;
};

}  // namespace engine
