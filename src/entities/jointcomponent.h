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

class CJointComponent : public engine::Component {
 public:
  // firstObject, secondObject: the names of the two parts' scene objects, first the part whose
  // weldOn made the joint. joint: the engine's handle, owned from now on.
  CJointComponent(std::string name, std::string firstObject, std::string secondObject,
                  std::unique_ptr<engine::Joint> joint);

  // The component's name on its object ("weld").
  const std::string& name() const { return name_; }
  const std::string& firstObject() const { return firstObject_; }
  const std::string& secondObject() const { return secondObject_; }
  // The joint; it answers isBroken() once the physics broke or dropped it.
  engine::Joint& joint() const { return *joint_; }
  // Removes the joint from the world. Not during a physics callback (then it happens after the
  // step).
  void breakJoint() { joint_->destroy(); }

  // The component of that name on object, or null.
  static CJointComponent* find(const engine::SceneObject& object, const std::string& name);

 private:
  std::string name_;
  std::string firstObject_;
  std::string secondObject_;
  std::unique_ptr<engine::Joint> joint_;
};

}  // namespace entities
