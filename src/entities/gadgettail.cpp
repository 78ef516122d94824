/*
 * Adds an area to a structural part and turns it into an air force on the body in the fixed step.
 * load must come first, since the structural load makes the body that doUpdateFixed pushes. Area
 * is a plain field, so its property also answers before loading; other names go to the structural
 * base.
 */
#include "entities/gadgettail.h"

#include "engine/physics/RigidBody.h"
#include "entities/gadgetrecord.h"
#include "entities/gadgetwing.h"

namespace entities {

using nlohmann::json;

std::string CGadgetTail::getName() const { return "CGadgetTail"; }

const PropertyList& CGadgetTail::getProperties() const {
  static const PropertyList list = joinProperties(
      {{"area", PropertyType::Float}, {"angleMin", PropertyType::Float}, {"angleMax", PropertyType::Float}},
      CGadget::getProperties());
  return list;
}

json CGadgetTail::getProperty(const std::string& name) const {
  if (name == "area") return area;
  return CGadgetStruct::getProperty(name);
}

void CGadgetTail::setProperty(const std::string& name, const json& a, double b, double c) {
  if (name == "area") {
    // A value that is not a number leaves the old area in place, yet the name still counts as
    // handled.
    if (a.is_number()) area = a.get<double>();
    return;
  }
  CGadgetStruct::setProperty(name, a, b, c);
}

json CGadgetTail::save() const {
  json r = CGadgetStruct::save();
  r["area"] = area;
  return r;
}

void CGadgetTail::load(const json& record, const std::optional<std::string>& name) {
  CGadgetStruct::load(record, name);
  area = requireNumber(record, "area");
}

void CGadgetTail::doUpdateFixed(double dt) {
  body->applyForceToCenter(CGadgetWing::airForce(body->velocity(), body->angle(), area, dt, 1.0));
}

}  // namespace entities
