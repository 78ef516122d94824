/*
 * Builds a block from its part record, answers and changes its settings by name, and writes it
 * back as a record. Load has to come first: until there is a scene object, property reads and
 * writes go straight to the base class and save asserts. The shared body-part helpers do most of
 * the work, and this code adds the 16-unit inset that load takes off the recorded size and save
 * puts back.
 */
#include "entities/gadgetmodel.h"

#include <cassert>

#include "frame/collider2d.h"
#include "engine/physics/RigidBody.h"
#include "entities/bodypart.h"
#include "entities/gadgetrecord.h"
#include "frame/core.h"

namespace entities {

using nlohmann::json;

std::string CGadgetModel::getName() const { return "CGadgetModel"; }

const PropertyList& CGadgetModel::getProperties() const {
  static const PropertyList list = joinProperties(
      {
          {"name", PropertyType::String},     {"viewModel", PropertyType::String},
          {"collitionModel", PropertyType::String}, {"size", PropertyType::Vector2},
          {"static", PropertyType::Boolean},  {"density", PropertyType::Float},
          {"category", PropertyType::Integer}, {"maskbits", PropertyType::Integer},
          {"position", PropertyType::Vector2}, {"depth", PropertyType::Float},
          {"rotation", PropertyType::Float},  {"weldStrength", PropertyType::Float},
      },
      CGadget::getProperties());
  return list;
}

json CGadgetModel::getProperty(const std::string& name) const {
  if (!so) return CGadget::getProperty(name);
  // An empty result means the helper does not answer this name, which then goes to the base; a
  // null value inside the result still counts as an answer.
  if (std::optional<json> shared = bodyPartProperty(*this, name, ShapeProperty::answered)) return *shared;
  return CGadget::getProperty(name);
}

void CGadgetModel::setProperty(const std::string& name, const json& a, double b, double c) {
  if (!so) return CGadget::setProperty(name, a, b, c);
  if (!setBodyPartProperty(*this, name, a, b, ShapeProperty::answered)) CGadget::setProperty(name, a, b, c);
}

json CGadgetModel::save() const {
  assert(so && "only a loaded model has a record");
  json r = CGadget::save();
  // With its shader: without it a saved model would come back without its picture.
  saveBodyPart(*this, r);
  r["viewModel"] = getPropertyAsString("viewModel");
  const engine::Vec2 size = colliderExtent(*collider);
  // Undoes the inset of load: a record of 64 by 48 has a collider of 48 by 32 and saves as 64 by
  // 48 again.
  r["size"] = vectorRecord(engine::Vec2{size.x + colliderInset, size.y + colliderInset});
  r["position"] = vectorRecord(so->worldPosition());
  if (!body->dynamic()) r["static"] = true;
  if (weldStrength) r["weldStrength"] = *weldStrength;
  return r;
}

void CGadgetModel::load(const json& record, const std::optional<std::string>& name) {
  CGadget::load(record, name);
  const engine::Vec2 size = requireVec2(record, "size");
  buildBodyPart(*this, objectName(record, name),
                recordBuild(record, {size.x - colliderInset, size.y - colliderInset}, size, structualCategory));
  placeBodyPart(*this, record);
  frame::core::spawnObject(so);
}

}  // namespace entities
