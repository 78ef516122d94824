#pragma once
// The joint of a joint object: the component a part's weldOn puts on the new "Weld" scene
// object, holding the engine joint between the two parts' bodies. Destroying the component
// (with its object) removes the joint from the world. The craft finds it by its name, "weld".

#include <memory>
#include <string>

#include "engine/physics/Joint.h"
#include "engine/scene/Component.h"

namespace engine {
class SceneObject;
}

namespace entities {

class CJointComponent final : public engine::Component {
 public:
  // firstObject, secondObject: the names of the two parts' scene objects, first the part whose
  // weldOn made the joint. joint: the engine's handle, owned from now on.
  CJointComponent(std::string name, std::string firstObject, std::string secondObject,
                  std::unique_ptr<engine::Joint> joint);

  // The component's name on its object ("weld").
  const std::string& name() const { return name_; }
  const std::string& firstObject() const { return firstObject_; }
  const std::string& secondObject() const { return secondObject_; }
  // The joint, or null once broken by breakJoint or by leaving the scene. A joint the physics
  // broke under load stays here and answers isBroken().
  const engine::Joint* joint() const { return joint_.get(); }
  // Whether the joint no longer holds, for whatever reason.
  bool broken() const { return !joint_ || joint_->isBroken(); }
  // Removes the joint from the world. Not during a physics callback (then it happens after the
  // step).
  void breakJoint() { joint_.reset(); }

  // A joint object that leaves the scene lets its joint go while the physics world still exists
  // (the handle must not outlive it).
  void onLeaveScene() override { breakJoint(); }

  // The component of that name on object, or null.
  static CJointComponent* find(const engine::SceneObject& object, const std::string& name);

 private:
  std::string name_;
  std::string firstObject_;
  std::string secondObject_;
  std::unique_ptr<engine::Joint> joint_;
};

}  // namespace entities
