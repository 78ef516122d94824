#pragma once
// Registers the physics component classes and their description members:
//
//   "RigidBody":  dynamic (bool), bullet (bool), fixedRotation (bool), linearDamping,
//                 angularDamping, gravityScale
//   "Collider2D": name, shape ("box" or "circle"), size [w, h], radius, offset [x, y],
//                 angle (radians), density, friction, restitution, sensor (bool),
//                 categoryBits, maskBits, groupIndex
//
// Members are read when the component enters the scene; later changes go through the setters.

namespace engine {

class ComponentRegistry;

void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
