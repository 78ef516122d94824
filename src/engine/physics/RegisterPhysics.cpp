/*
 * Binds the member names used in descriptions to the private fields of the two physics components,
 * so the registry can fill them in. The values land in the fields without passing through the
 * setters, and they reach Box2D when the body is created.
 */
#include "engine/physics/RegisterPhysics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerPhysicsComponents(ComponentRegistry& registry) {
  registry.add<RigidBody>("RigidBody")
      .member("dynamic", &RigidBody::dynamic_)
      .member("bullet", &RigidBody::bullet_)
      .member("fixedRotation", &RigidBody::fixedRotation_)
      .member("linearDamping", &RigidBody::linearDamping_)
      .member("angularDamping", &RigidBody::angularDamping_)
      .member("gravityScale", &RigidBody::gravityScale_);
  // The registered name differs from the C++ class name: descriptions have to say Collider2D.
  registry.add<Collider>("Collider2D")
      .member("name", &Collider::name_)
      .member("shape", &Collider::shape_)
      .member("size", &Collider::size_)
      .member("radius", &Collider::radius_)
      .member("offset", &Collider::offset_)
      .member("angle", &Collider::angle_)
      .member("density", &Collider::density_)
      .member("friction", &Collider::friction_)
      .member("restitution", &Collider::restitution_)
      .member("sensor", &Collider::sensor_)
      .member("categoryBits", &Collider::categoryBits_)
      .member("maskBits", &Collider::maskBits_)
      .member("groupIndex", &Collider::groupIndex_);
}

}  // namespace engine
