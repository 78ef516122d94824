#pragma once
// The base of every component. A component belongs to one scene object; the engine calls its
// hooks while the object is in the scene.

#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

class SceneObject;
class Engine;
class RenderQueue;

// The per-frame hooks of a component, as bits: the engine's passes over the scene call a hook
// only on components whose class overrides it.
enum ComponentHook : std::uint8_t {
  kHookUpdate = 1,
  kHookUpdateFixed = 2,
  kHookRenderGUI = 4,
  kHookDraw = 8,  // collectDrawables
  kHookLateUpdate = 16,
  kAllHooks = 31,
};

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

  // The hooks this component's class overrides (all of them while its class is not known).
  std::uint8_t hooks() const { return hooks_; }

 private:
  friend class SceneObject;
  friend class ComponentRegistry;
  std::string className_;
  SceneObject* object_ = nullptr;
  bool inScene_ = false;
  std::uint8_t hooks_ = kAllHooks;
};

// The hooks that class T overrides, from its type alone: a hook T inherits from Component
// itself is the empty default.
template <typename T>
constexpr std::uint8_t hooksOf() {
  static_assert(std::is_base_of_v<Component, T>);
  std::uint8_t hooks = 0;
  if (!std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>) hooks |= kHookUpdate;
  if (!std::is_same_v<decltype(&T::onUpdateFixed), void (Component::*)()>) hooks |= kHookUpdateFixed;
  if (!std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>) hooks |= kHookLateUpdate;
  if (!std::is_same_v<decltype(&T::onRenderGUI), void (Component::*)()>) hooks |= kHookRenderGUI;
  if (!std::is_same_v<decltype(&T::collectDrawables), void (Component::*)(RenderQueue&)>) hooks |= kHookDraw;
  return hooks;
}

}  // namespace engine
