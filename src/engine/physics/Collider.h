#pragma once
// A collider (component class "Collider2D"): one box or circle fixture of the nearest rigid
// body at or above its object. Several colliders may make up one body; a collider on a child
// object sits where the child sits relative to the body. A collider without any body above it
// takes no part in the world.
//
// Units: sizes and offsets world units, angles radians, density kg/m² (Box2D's own: a 256 × 70
// box of density d weighs d × 2.56 × 0.7 kg). Filtering is Box2D's: two colliders meet when
// each one's category bits are in the other's mask bits, unless they share a group index:
// a shared positive group always meets, a shared negative group never does.
//
// The contact hooks are called from inside the physics step. Changing the world from them is
// forbidden (not during a physics callback): bodies, colliders and joints made or removed then
// are deferred until the step has ended, everything else the hook starts belongs in a task.

#include <string>

#include "engine/core/Math.h"
#include "engine/physics/ContactInfo.h"
#include "engine/scene/Component.h"

class b2Fixture;

namespace engine {

class ComponentRegistry;
class RigidBody;
class SceneObject;

class Collider : public Component {
 public:
  Collider() = default;
  ~Collider() override;

  void onEnterScene() override;
  void onLeaveScene() override;

  // The collider's own name among the colliders of its object ("head" for a thruster's nose).
  const std::string& name() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  // The first collider of that name on the object, or null.
  static Collider* find(const SceneObject& object, const std::string& name);

  // Shape. A box has a size (width, height); a circle a radius. Both sit at offset from the
  // object's origin; a box is turned by angle about its centre. Negative sizes count as their
  // magnitude.
  bool isCircle() const { return shape_ == "circle"; }
  void setBox(Vec2 size, Vec2 offset = {}, float angle = 0.0f);
  void setCircle(float radius, Vec2 offset = {});
  Vec2 size() const { return size_; }
  float radius() const { return radius_; }
  Vec2 offset() const { return offset_; }
  float angle() const { return angle_; }

  float density() const { return density_; }
  void setDensity(float density);
  float friction() const { return friction_; }
  void setFriction(float friction);
  float restitution() const { return restitution_; }
  void setRestitution(float restitution);
  // A sensor reports enter and leave but never pushes or gets solved.
  bool sensor() const { return sensor_; }
  void setSensor(bool on);

  // Box2D's filter: 16 category bits, 16 mask bits, a signed 16-bit group.
  int categoryBits() const { return categoryBits_; }
  int maskBits() const { return maskBits_; }
  int groupIndex() const { return groupIndex_; }
  void setCategoryBits(int bits);
  void setMaskBits(int bits);
  void setGroupIndex(int group);

  // The body this collider belongs to, or null while it has none.
  RigidBody* body() const { return body_; }
  // Whether the collider is a fixture in the world now.
  bool inWorld() const { return fixture_ != nullptr; }

  // Contact notifications, with the contact seen from this collider. Not during a physics
  // callback may the world be changed from these (see above).
  virtual void _onCollisionEnter(const ContactInfo&) {}
  virtual void _onCollisionLeave(const ContactInfo&) {}
  // Before the contact is solved in this step; false lets the bodies pass through each other
  // for this step. Both colliders are asked; either one answering false disables it.
  virtual bool _preSolve(const ContactInfo&) { return true; }
  // After the contact is solved; the info carries the impulses applied.
  virtual void _postSolve(const ContactInfo&) {}
  // Whether _preSolve and _postSolve may do anything now: a contact is described to them only
  // then (they run for every touching pair every step). A class that overrides them and knows
  // when it has nothing to do says so here. Physics callbacks only.
  virtual bool hearsPreSolve() const { return true; }
  virtual bool hearsPostSolve() const { return true; }

 private:
  friend class Physics;
  friend class RigidBody;
  friend void registerPhysicsComponents(ComponentRegistry& registry);

  RigidBody* nearestBody() const;
  void createFixture();
  void destroyFixture();
  // Makes the fixture anew after a change of shape or mass.
  void rebuild();
  void applyFilter();

  std::string name_;
  std::string shape_ = "box";  // "box" or "circle", as descriptions write it
  Vec2 size_{100.0f, 100.0f};
  float radius_ = 50.0f;
  Vec2 offset_;
  float angle_ = 0.0f;
  float density_ = 1.0f;
  float friction_ = 0.2f;
  float restitution_ = 0.0f;
  bool sensor_ = false;
  int categoryBits_ = 1;
  int maskBits_ = 0xFFFF;
  int groupIndex_ = 0;

  RigidBody* body_ = nullptr;
  b2Fixture* fixture_ = nullptr;
  bool pendingRebuild_ = false;
};

}  // namespace engine
