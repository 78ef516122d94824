#pragma once
// A component's registered members for property animations, reached without keeping the
// component's scene object alive. For actions that the component itself owns: an action that
// kept its own owner alive would hold it forever. Main thread only.

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Value.h"
#include "frame/action.h"

namespace engine {
class Component;
class SceneObject;
}

namespace frame {

class MemberProperties : public PropertyTarget {
 public:
  // component must outlive every action that writes through this (it owns them).
  explicit MemberProperties(engine::Component& component) : component_(component) {}
  // For actions that may outlive the component (held by a task): once `alive`, the
  // component's scene object, is gone, reads give nothing and writes do nothing.
  MemberProperties(engine::Component& component, std::weak_ptr<engine::SceneObject> alive)
      : component_(component), alive_(std::move(alive)), guarded_(true) {}
  engine::Value get(const std::string& name) const override;
  bool set(const std::string& name, const engine::Value& value) override;

 private:
  bool gone() const { return guarded_ && alive_.expired(); }

  engine::Component& component_;
  std::weak_ptr<engine::SceneObject> alive_;
  bool guarded_ = false;
};

// Another target's members, reached without owning it: for a target the action's owner holds,
// or (guarded) one that lives as long as `alive`, its owner's scene object, when a task holds
// the action.
class BorrowedProperties : public PropertyTarget {
 public:
  explicit BorrowedProperties(PropertyTarget& target) : target_(target) {}
  BorrowedProperties(PropertyTarget& target, std::weak_ptr<engine::SceneObject> alive)
      : target_(target), alive_(std::move(alive)), guarded_(true) {}
  engine::Value get(const std::string& name) const override { return gone() ? engine::Value{} : target_.get(name); }
  bool set(const std::string& name, const engine::Value& value) override {
    return !gone() && target_.set(name, value);
  }

 private:
  bool gone() const { return guarded_ && alive_.expired(); }

  PropertyTarget& target_;
  std::weak_ptr<engine::SceneObject> alive_;
  bool guarded_ = false;
};

}  // namespace frame
