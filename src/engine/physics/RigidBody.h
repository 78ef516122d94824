#pragma once
// A rigid body (component class "RigidBody"): made in the physics world when its object enters
// the scene, from the object's world position and angle, and removed when it leaves. The
// colliders of the object and of its children (up to the next object with a body of its own)
// are its fixtures. After every step the body writes its position and angle back into its
// object; once the body exists, move it through setTransform, not through the object.
//
// Units: positions world units, velocities world units per second, angles radians, forces N,
// impulses N·s, torques N·m, masses kg. Calls made inside a physics callback that change the
// world (entering, leaving, setTransform, setDynamic) take effect after the step.

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class b2Body;

namespace engine {

class Collider;
class ComponentRegistry;
class Physics;

class RigidBody final : public Component {
 public:
  // Lives in the engine's physics world.
  RigidBody() = default;
  // Lives in the given world, which must outlive it (tests, tools).
  explicit RigidBody(Physics& physics);
  ~RigidBody() override;

  void onEnterScene() override;
  void onLeaveScene() override;

  // Whether the body exists in the world now.
  bool inWorld() const { return body_ != nullptr; }

  // Settings; the description members of the same names set them before the body is made.
  bool dynamic() const { return dynamic_; }
  void setDynamic(bool on);
  bool bullet() const { return bullet_; }
  void setBullet(bool on);
  bool fixedRotation() const { return fixedRotation_; }
  void setFixedRotation(bool on);
  float linearDamping() const { return linearDamping_; }
  void setLinearDamping(float damping);
  float angularDamping() const { return angularDamping_; }
  void setAngularDamping(float damping);
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float scale);

  // World position of the body's origin (its object's position) and its angle.
  Vec2 position() const;
  float angle() const;
  // Teleports the body and its object; contacts are found anew at the next step.
  void setTransform(Vec2 position, float angle);
  void setPosition(Vec2 position) { setTransform(position, angle()); }
  void setAngle(float angle) { setTransform(position(), angle); }

  // Velocity of the origin, world units per second; before the body exists, the velocity it
  // will start with.
  Vec2 velocity() const;
  void setVelocity(Vec2 velocity);
  float angularVelocity() const;
  void setAngularVelocity(float radiansPerSecond);

  // Forces act during the next step and are then cleared. Before the body exists they are
  // dropped.
  // A force in world axes at a world point.
  void applyForce(Vec2 force, Vec2 worldPoint);
  // A force in world axes at the centre of mass (no turn).
  void applyForceToCenter(Vec2 force);
  // A force in the body's own axes at a point given in the body's frame.
  void applyLocalForce(Vec2 force, Vec2 localPoint);
  void applyTorque(float torque);
  // An impulse in world axes at a world point: changes the velocity at once.
  void applyImpulse(Vec2 impulse, Vec2 worldPoint);

  // Mass of all fixtures (density × area in m²), kg; 0 for a static body or before it exists.
  float mass() const;
  // Rotational inertia about the centre of mass, kg·m²; 0 for a static body or before it exists.
  float inertia() const;
  // World position of the centre of mass.
  Vec2 worldCenter() const;
  // Converts between the body's frame and world points, world units.
  Vec2 worldPoint(Vec2 localPoint) const;
  Vec2 localPoint(Vec2 worldPoint) const;

  // True when some fixture of this body overlaps some fixture of the other (exact shapes,
  // within Box2D's skin of about one world unit). False when either body is not in the world.
  bool overlaps(const RigidBody& other) const;

  bool awake() const;
  void setAwake(bool on);

  // The colliders that make up this body, in the order they joined it.
  const std::vector<Collider*>& colliders() const { return colliders_; }

 private:
  friend class Physics;
  friend class Collider;
  friend class Joint;
  friend void registerPhysicsComponents(ComponentRegistry& registry);

  Physics& physics();
  void create();
  // Takes the body out of the world; its colliders stay listed when keepColliders is true.
  void release(bool keepColliders);
  void applySettings();
  // Applies the settings now, or after the step inside a physics callback.
  void settingsChanged();
  void addCollider(Collider& collider);
  void removeCollider(Collider& collider);
  void gatherColliders(const SceneObject& from);

  Physics* physics_ = nullptr;
  b2Body* body_ = nullptr;
  std::vector<Collider*> colliders_;
  bool dynamic_ = true;
  bool bullet_ = false;
  bool fixedRotation_ = false;
  float linearDamping_ = 0.0f;
  float angularDamping_ = 0.0f;
  float gravityScale_ = 1.0f;
  // Motion to start with, or to keep through recreate().
  Vec2 startVelocity_;
  float startAngularVelocity_ = 0.0f;
  // Changes asked for inside a callback, applied after the step.
  bool pendingTransform_ = false;
  Vec2 pendingPosition_;
  float pendingAngle_ = 0.0f;
  bool pendingSettings_ = false;
};

}  // namespace engine
