/*
 * Gives a structural part a force from the air in each fixed step. load takes the area from the
 * record; doUpdateFixed hands it to airForce with the body's velocity and angle. airForce keeps no
 * state and limits the push through softSign, so the area scales the largest force.
 */
#include "entities/gadgetwing.h"

#include <cmath>

#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "entities/gadgetrecord.h"

namespace entities {

using nlohmann::json;

std::string CGadgetWing::getName() const { return "CGadgetWing"; }

const PropertyList& CGadgetWing::getProperties() const {
  static const PropertyList list = joinProperties(
      {{"area", PropertyType::Float}, {"angleMin", PropertyType::Float}, {"angleMax", PropertyType::Float}},
      CGadget::getProperties());
  return list;
}

json CGadgetWing::getProperty(const std::string& name) const {
  if (name == "area") return area;
  return CGadgetStruct::getProperty(name);
}

void CGadgetWing::setProperty(const std::string& name, const json& a, double b, double c) {
  if (name == "area") {
    // A value that is not a number leaves the old area in place.
    if (a.is_number()) area = a.get<double>();
    return;
  }
  CGadgetStruct::setProperty(name, a, b, c);
}

json CGadgetWing::save() const {
  json r = CGadgetStruct::save();
  r["area"] = area;
  return r;
}

void CGadgetWing::load(const json& record, const std::optional<std::string>& name) {
  CGadgetStruct::load(record, name);
  // The base load comes first because the lines below use the body and sprite.
  area = requireNumber(record, "area");
  body->setAngularDamping(1.0f);
  if (sprite) sprite->size = {256.0f, 128.0f};
}

// For u = 0 this is 0.5 - 0.5 = 0; for 1000 about 0.23, for 5000 about 0.49.
double CGadgetWing::softSign(double u) { return 0.5 - 1.0 / (1.0 + std::exp(0.001 * u)); }

engine::Vec2 CGadgetWing::airForce(engine::Vec2 velocity, float angle, double area, double dt, double xShare) {
  // The air flows past the plate against its motion; only the flow across the plate pushes.
  const double wx = -velocity.x, wy = -velocity.y;
  // The plate's unit normal: (0, 1) at angle 0. Falling at (0, -1000) then gives across = 1000, so
  // y gets about 0.23 × area / dt and x gets nothing.
  const double nx = std::sin(-angle), ny = std::cos(-angle);
  const double across = wx * nx + wy * ny;
  // Dividing by dt makes force times step the same for any step length; dt must not be zero.
  return {static_cast<float>(area * xShare * softSign(across * nx) / dt),
          static_cast<float>(area * softSign(across * ny) / dt)};
}

void CGadgetWing::doUpdateFixed(double dt) {
  body->applyForceToCenter(airForce(body->velocity(), body->angle(), area, dt, chordShare));
}

}  // namespace entities
