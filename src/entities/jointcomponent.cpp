#include "entities/jointcomponent.h"

#include <cassert>

#include "engine/scene/SceneObject.h"

namespace entities {

CJointComponent::CJointComponent(std::string name, std::string firstObject, std::string secondObject,
                                 std::unique_ptr<engine::Joint> joint)
    : name_(std::move(name)),
      firstObject_(std::move(firstObject)),
      secondObject_(std::move(secondObject)),
      joint_(std::move(joint)) {
  assert(joint_ && "a joint component starts with a joint");
}

CJointComponent* CJointComponent::find(const engine::SceneObject& object, const std::string& name) {
  for (const auto& c : object.components())
    if (auto* j = dynamic_cast<CJointComponent*>(c.get()); j && j->name() == name) return j;
  return nullptr;
}

}  // namespace entities
