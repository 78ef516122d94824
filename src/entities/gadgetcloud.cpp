/*
 * Slows whatever overlaps the cloud instead of blocking it: load hangs a pre-solve callback on the
 * structural collider, which applies drag() to the other body and refuses the contact.
 */
#include "entities/gadgetcloud.h"

#include <cmath>

#include "frame/collider2d.h"
#include "engine/physics/RigidBody.h"

namespace entities {

std::string CGadgetCloud::getName() const { return "CGadgetCloud"; }

const PropertyList& CGadgetCloud::getProperties() const { return CGadget::getProperties(); }

// Multiplying the speed by the vector makes the force quadratic and opposite to the motion: (30,
// 40) has speed 50, k = -0.025 and force (-0.75, -1).
engine::Vec2 CGadgetCloud::drag(engine::Vec2 velocity) {
  const double speed = std::hypot(velocity.x, velocity.y);
  const double k = -dragCoefficient * speed;
  return {static_cast<float>(k * velocity.x), static_cast<float>(k * velocity.y)};
}

void CGadgetCloud::load(const nlohmann::json& record, const std::optional<std::string>& name) {
  // Must come first: it provides the collider that receives the callback.
  CGadgetStruct::load(record, name);
  // Inside the physics step: forces may be applied there, nothing else changes.
  collider->preSolve = [](frame::CCollider2D&, const engine::ContactInfo& contact) {
    engine::RigidBody* other = contact.other ? contact.other->body() : nullptr;
    if (!other) return false;
    const engine::Vec2 v = other->velocity();
    if (v.x * v.x + v.y * v.y > 0.0f) other->applyForceToCenter(drag(v));
    return false;
  };
}

}  // namespace entities
