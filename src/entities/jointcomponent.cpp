#include "entities/jointcomponent.h"

#include <cassert>
#include <typeinfo>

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
  // The class is final: its own type is the whole test, without a cast's walk of the hierarchy.
  for (const auto& c : object.components()) {
    if (!c) continue;
    const engine::Component& held = *c;
    if (typeid(held) != typeid(CJointComponent)) continue;
    auto* j = static_cast<CJointComponent*>(c.get());
    if (j->name() == name) return j;
  }
  return nullptr;
}

}  // namespace entities
