#pragma once
// The running scene: the main scene object under which everything of the scene hangs, the
// pending destructions and the active camera.

#include <cstddef>
#include <cstdint>
#include <cstring>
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

  // Visits every object in the scene, parents before children, children in order. A visit may
  // add or remove children: an object's children are those it had when its own visit ended.
  template <typename F>
  void forEachObject(F&& f) const {
    walk(0, f);
  }
  // As forEachObject, for the objects that have a component overriding hook (a ComponentHook);
  // subtrees without one are not walked: nothing would be done there.
  template <typename F>
  void forEachObjectWith(std::uint8_t hook, F&& f) const {
    walk(hook, f);
  }

 private:
  // hook 0: every object.
  template <typename F>
  void walk(std::uint8_t hook, F& f) const {
    if (!root_) return;
    const ObjectPtr root = root_;  // a visit may replace the root
    visit(*root, hook, f);
  }
  template <typename F>
  static void visit(SceneObject& object, std::uint8_t hook, F& f) {
    if (!object.inScene() || (hook != 0 && !(object.hooksBelow() & hook))) return;
    if (hook == 0 || (object.hooks() & hook)) f(object);
    if (object.children_.empty()) return;  // nothing to walk, nothing to keep
    // The list is read in place until it changes (SceneObject::ChildWalk); what it held stays
    // alive in the snapshot.
    SceneObject::ChildWalk walk;
    walk.outer = object.walks_;
    walk.count = object.children_.size();
    object.walks_ = &walk;
    struct Unhook {
      SceneObject& object;
      SceneObject::ChildWalk& walk;
      ~Unhook() { object.walks_ = walk.outer; }
    } unhook{object, walk};
    // Children the pass has nothing for are skipped on their parent's bits without loading them.
    for (std::size_t i = 0;; ++i) {
      if (walk.copied) {
        if (i >= walk.snapshot.size()) break;
        visit(*walk.snapshot[i], hook, f);
        continue;
      }
      if (hook != 0) i = nextWith(object.childHooksBelow_.data(), i, walk.count, hook);
      if (i >= walk.count) break;
      visit(*object.children_[i], hook, f);
    }
  }
  // The first place from i on, before end, whose bits have hook; end if none. Eight places a
  // step where none has it: the root's dozens of children mostly have nothing for a pass.
  static std::size_t nextWith(const std::uint8_t* bits, std::size_t i, std::size_t end, std::uint8_t hook) {
    const std::uint64_t spread = 0x0101010101010101ull * hook;
    for (std::uint64_t eight; i + 8 <= end; i += 8) {
      std::memcpy(&eight, bits + i, sizeof eight);
      if (eight & spread) break;
    }
    while (i < end && !(bits[i] & hook)) ++i;
    return i;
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
