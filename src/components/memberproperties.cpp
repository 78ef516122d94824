/*
 * Finds members by name in the engine's component registry, asking gone() first so that a guarded
 * target leaves component_ alone once its scene object has expired.
 */
#include "components/memberproperties.h"

#include "engine/Engine.h"
#include "engine/scene/ComponentRegistry.h"

namespace frame {

engine::Value MemberProperties::get(const std::string& name) const {
  if (gone()) return {};
  return engine::Engine::instance().components().get(component_, name);
}

bool MemberProperties::set(const std::string& name, const engine::Value& value) {
  return !gone() && engine::Engine::instance().components().set(component_, name, value);
}

}  // namespace frame
