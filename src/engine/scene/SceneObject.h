#pragma once
// A named node of the scene graph. Parents own their children; game code holds shared
// pointers, so an object destroyed by the scene stays valid (and out of the scene) for as long
// as somebody still points at it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class SceneObject;
using ObjectPtr = std::shared_ptr<SceneObject>;

class SceneObject : public std::enable_shared_from_this<SceneObject> {
 public:
  static ObjectPtr create(const std::string& name) { return ObjectPtr(new SceneObject(name)); }
  ~SceneObject();

  const std::string& name() const { return name_; }
  void setName(const std::string& name) { name_ = name; }

  SceneObject* parent() const { return parent_; }
  const std::vector<ObjectPtr>& children() const { return children_; }
  // Appends child (detached from its old parent first). If this object is in the scene, the
  // child is not entered by this call: callers enter it explicitly (the scene loader does).
  void addChild(const ObjectPtr& child);
  // Removes child from this object's children; leaves the scene first if it was in it.
  void removeChild(SceneObject* child);
  // First descendant (depth first, children in order) with that name, or null. Not this object.
  SceneObject* find(const std::string& name) const;
  // Descendant by a path of names separated by '/', each step a direct child.
  SceneObject* findPath(const std::string& path) const;
  ObjectPtr shared() { return shared_from_this(); }

  // Local transform. The angle is the rotation about z in radians; orientation keeps the
  // description's four numbers and is kept in step with the angle.
  Vec3 position() const { return position_; }
  void setPosition(const Vec3& p) {
    position_ = p;
    placementChanged();
  }
  float angle() const { return angle_; }
  void setAngle(float radians);
  Quat orientation() const { return orientation_; }
  void setOrientation(const Quat& q);
  // With this set, the object's world angle is its own angle: its parent's rotation neither
  // turns it nor swings its position around the parent.
  bool ignoreParentOrientation() const { return ignoreParentOrientation_; }
  void setIgnoreParentOrientation(bool on) {
    ignoreParentOrientation_ = on;
    placementChanged();
  }
  bool visible() const { return visible_; }
  void setVisible(bool on) { visible_ = on; }

  // The hooks (ComponentHook) some component of this object overrides, and some component of
  // this object or of an object below it: scene passes skip what has none of theirs. The second
  // may keep the hooks of components since removed with their objects.
  std::uint8_t hooks() const { return hooks_; }
  std::uint8_t hooksBelow() const { return hooksBelow_; }

  Vec3 worldPosition() const;
  float worldAngle() const;
  struct Pose {
    Vec3 position;
    float angle = 0.0f;
  };
  // worldPosition() and worldAngle() in one. Kept from one call to the next until this object
  // or one above it moves, turns or changes parent.
  Pose worldPose() const;
  void setWorldPosition(const Vec3& p);
  void setWorldAngle(float radians);
  // setWorldPosition({x, y, worldPosition().z}) then setWorldAngle(radians), with one walk up
  // the parents instead of four: where the physics puts a body's object each step.
  void setWorldPlacement(float x, float y, float radians);

  // Components, in the order they were added. The object owns them.
  Component* addComponent(std::unique_ptr<Component> component);
  // A component whose class is T itself is known to override only hooksOf<T>.
  template <typename T>
  T* add(std::unique_ptr<T> component) {
    if (component) {
      Component& added = *component;
      if (typeid(added) == typeid(T)) added.hooks_ = hooksOf<T>();
    }
    return static_cast<T*>(addComponent(std::move(component)));
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // First component of that registered class name, or null.
  Component* component(const std::string& className) const;
  // A final class is found by its type alone, without a cast's walk of each component's classes.
  template <typename T>
  T* get() const {
    for (const auto& c : components_) {
      if constexpr (std::is_final_v<T>) {
        if (!c) continue;
        const Component& held = *c;
        if (typeid(held) == typeid(T)) return static_cast<T*>(c.get());
      } else if (auto* t = dynamic_cast<T*>(c.get())) {
        return t;
      }
    }
    return nullptr;
  }

  bool inScene() const { return inScene_; }
  // Enters this object, then its children in order, then calls onEnterScene of its components.
  // Does nothing for an object already in the scene.
  void enterScene();
  // Calls onLeaveScene of the components, then leaves the children.
  void leaveScene();
  // The warm-up the scene loader asks for after building an object (resolves lazy resources).
  void prepare();

  bool destroyed() const { return destroyed_; }
  // The prefab path the object was built from, if any.
  const std::string& prefab() const { return prefab_; }
  void setPrefab(const std::string& path) { prefab_ = path; }

 private:
  friend class Scene;
  // A walk over this object's children in progress (Scene::forEachObject). The walk reads the
  // first `count` entries of the list in place: a child appended while it walks lies beyond
  // them. Any other change to the list while it walks first copies those entries as they were
  // into the walk's snapshot, which the walk then follows, so a walk sees the children it
  // started with at no cost while nothing but appends happen.
  struct ChildWalk {
    ChildWalk* outer = nullptr;  // an enclosing walk over the same object
    std::size_t count = 0;       // the children when the walk began
    std::vector<ObjectPtr> snapshot;
    bool copied = false;
  };
  explicit SceneObject(std::string name) : name_(std::move(name)) {}
  // Called before children_ changes other than by an append: every walk in progress keeps the
  // list as it was.
  void keepChildrenForWalks();
  // Declared first, destroyed last: components may read the name as they go.
  std::string name_;
  std::string prefab_;
  // What the scene's passes read of every object they pass, side by side.
  SceneObject* parent_ = nullptr;
  std::vector<ObjectPtr> children_;
  // Each child's hooksBelow_, in the order of children_: a pass tests the bits here and loads
  // only the children below which it has something to call.
  std::vector<std::uint8_t> childHooksBelow_;
  ChildWalk* walks_ = nullptr;  // the innermost walk over children_ in progress
  bool inScene_ = false;
  bool visible_ = true;
  std::uint8_t hooks_ = 0;
  std::uint8_t hooksBelow_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 position_;
  float angle_ = 0.0f;
  Quat orientation_;
  bool ignoreParentOrientation_ = false;
  bool destroyed_ = false;
  // The world pose as last worked out, and whether it is out of date. Poses are worked out from
  // the top down, so an object out of date has every object below it out of date too.
  mutable Pose worldPose_;
  mutable bool poseStale_ = true;
  // Marks this object's world pose and those of the objects below it out of date.
  void placementChanged();
  // Adds hooks to this object's hooksBelow and its ancestors' (and to their entries in their
  // parents' childHooksBelow_).
  void addHooksBelow(std::uint8_t hooks);
};

}  // namespace engine
