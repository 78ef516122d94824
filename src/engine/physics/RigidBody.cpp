/*
 * Ties a scene object to a Box2D body. The fields here hold the settings; create() copies them
 * into a new body and applySettings() into an existing one. Box2D locks its world while it steps,
 * so each world change first asks inCallback(): outside a step it is made at once, inside it is
 * queued with the Physics object. Body and colliders point at each other, through colliders_ and
 * the collider's body_, and both sides must be changed together.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include <box2d/box2d.h>

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Units.h"
#include "engine/scene/SceneObject.h"

namespace engine {

RigidBody::RigidBody(Physics& physics) : physics_(&physics) { physics.attach(*this); }

RigidBody::~RigidBody() {
  if (physics_) {
    release(false);
    physics_->detach(*this);
  }
  // After release(false) the list is already empty; this loop matters when there is no world to
  // release from, and keeps the colliders from pointing at a dead body.
  for (Collider* collider : colliders_) {
    collider->body_ = nullptr;
    collider->fixture_ = nullptr;
  }
}

// A default-made component picks the engine's world on first need. Attaching at the same moment
// lets that world clear the pointer if it goes first.
Physics& RigidBody::physics() {
  if (!physics_) {
    physics_ = &Engine::instance().physics();
    physics_->attach(*this);
  }
  return *physics_;
}

void RigidBody::onEnterScene() {
  if (body_) return;
  if (physics().inCallback())
    physics_->deferBody(*this);
  else
    create();
}

void RigidBody::onLeaveScene() {
  if (physics_) release(false);
}

void RigidBody::create() {
  assert(object() && !body_);
  Physics& world = physics();
  const Vec3 p = object()->worldPosition();
  b2BodyDef def;
  def.type = dynamic_ ? b2_dynamicBody : b2_staticBody;
  def.position = toMetres(Vec2{p.x, p.y});
  def.angle = object()->worldAngle();
  def.linearVelocity = toMetres(startVelocity_);
  def.angularVelocity = startAngularVelocity_;
  def.linearDamping = linearDamping_;
  def.angularDamping = angularDamping_;
  def.gravityScale = gravityScale_;
  def.bullet = bullet_;
  def.fixedRotation = fixedRotation_;
  // Leads from the Box2D body back to this component; release() zeroes it.
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
  body_ = world.world_->CreateBody(&def);
  world.bodies_.push_back(this);
  // Used up once handed over, so a body that leaves and enters again does not start with the old
  // velocity a second time.
  startVelocity_ = {};
  startAngularVelocity_ = 0.0f;
  gatherColliders(*object());
  // Also covers colliders that stayed listed through release(true): gatherColliders skips them
  // because their body_ is set, yet they still need a fixture in the new body.
  for (Collider* collider : colliders_)
    if (!collider->fixture_) collider->createFixture();
}

// Walks down the object tree and stops at a child with its own RigidBody, whose whole branch is
// left to that body. Colliders already claimed by a body are passed over.
void RigidBody::gatherColliders(const SceneObject& from) {
  for (const auto& component : from.components())
    if (auto* collider = dynamic_cast<Collider*>(component.get()))
      if (collider->inScene() && !collider->body_) addCollider(*collider);
  for (const auto& child : from.children())
    if (!child->get<RigidBody>()) gatherColliders(*child);
}

void RigidBody::release(bool keepColliders) {
  Physics& world = *physics_;
  for (Collider* collider : colliders_) {
    // The fixture goes with the body; a contact it had ends without telling it.
    if (collider->fixture_) collider->fixture_->GetUserData().pointer = 0;
    collider->fixture_ = nullptr;
    collider->pendingRebuild_ = false;
    world.forgetCollider(*collider);
    if (!keepColliders) collider->body_ = nullptr;
  }
  if (!keepColliders) colliders_.clear();
  // Comes before the test of body_, because a body still waiting to be created has no Box2D body
  // but may sit in the queue.
  world.forgetBody(*this);
  pendingTransform_ = pendingSettings_ = false;
  if (!body_) return;
  // A doomed body lives on until the step ends; with the pointer zeroed, nothing can reach this
  // component through it meanwhile.
  body_->GetUserData().pointer = 0;
  if (world.inCallback())
    world.doomedBodies_.push_back(body_);
  else
    world.world_->DestroyBody(body_);
  body_ = nullptr;
}

void RigidBody::addCollider(Collider& collider) {
  // Joining twice has no effect, which keeps one entry per collider. Without a Box2D body the
  // collider is just listed, and create() makes its fixture later.
  if (std::find(colliders_.begin(), colliders_.end(), &collider) != colliders_.end()) return;
  colliders_.push_back(&collider);
  collider.body_ = this;
  if (!body_) return;
  if (physics_->inCallback())
    physics_->deferCollider(collider);
  else
    collider.createFixture();
}

void RigidBody::removeCollider(Collider& collider) {
  if (physics_) {
    collider.destroyFixture();
    physics_->forgetCollider(collider);
  }
  collider.fixture_ = nullptr;
  collider.body_ = nullptr;
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &collider), colliders_.end());
}

void RigidBody::applySettings() {
  const b2BodyType type = dynamic_ ? b2_dynamicBody : b2_staticBody;
  if (body_->GetType() != type) body_->SetType(type);
  body_->SetBullet(bullet_);
  // When this flag changes, Box2D also sets the angular velocity to zero and works out the mass
  // data anew.
  body_->SetFixedRotation(fixedRotation_);
  body_->SetLinearDamping(linearDamping_);
  body_->SetAngularDamping(angularDamping_);
  body_->SetGravityScale(gravityScale_);
}

// Without a body the changed field is enough, since create() reads it. The pending flag carries no
// values: applySettings() reads the fields when it runs, so of several changes in one callback the
// last one counts.
void RigidBody::settingsChanged() {
  if (!body_) return;
  if (physics_->inCallback()) {
    pendingSettings_ = true;
    physics_->deferBody(*this);
  } else {
    applySettings();
  }
}

void RigidBody::setDynamic(bool on) {
  dynamic_ = on;
  settingsChanged();
}
void RigidBody::setBullet(bool on) {
  bullet_ = on;
  settingsChanged();
}
void RigidBody::setFixedRotation(bool on) {
  fixedRotation_ = on;
  settingsChanged();
}
void RigidBody::setLinearDamping(float damping) {
  linearDamping_ = damping;
  settingsChanged();
}
void RigidBody::setAngularDamping(float damping) {
  angularDamping_ = damping;
  settingsChanged();
}
void RigidBody::setGravityScale(float scale) {
  gravityScale_ = scale;
  settingsChanged();
}

Vec2 RigidBody::position() const {
  if (body_) return toUnits(body_->GetPosition());
  if (!object()) return {};
  const Vec3 p = object()->worldPosition();
  return {p.x, p.y};
}

float RigidBody::angle() const {
  if (body_) return body_->GetAngle();
  return object() ? object()->worldAngle() : 0.0f;
}

void RigidBody::setTransform(Vec2 position, float angle) {
  assert(object() && "a body is placed through its object");
  SceneObject* o = object();
  // The object moves at once, even inside a callback, and keeps its depth z, which the 2D body
  // knows nothing about.
  o->setWorldPosition({position.x, position.y, o->worldPosition().z});
  o->setWorldAngle(angle);
  if (!body_) return;
  if (physics_->inCallback()) {
    pendingTransform_ = true;
    pendingPosition_ = position;
    pendingAngle_ = angle;
    physics_->deferBody(*this);
    return;
  }
  body_->SetTransform(toMetres(position), angle);
}

Vec2 RigidBody::velocity() const { return body_ ? toUnits(body_->GetLinearVelocity()) : startVelocity_; }

void RigidBody::setVelocity(Vec2 velocity) {
  if (body_)
    body_->SetLinearVelocity(toMetres(velocity));
  else
    startVelocity_ = velocity;
}

float RigidBody::angularVelocity() const { return body_ ? body_->GetAngularVelocity() : startAngularVelocity_; }

void RigidBody::setAngularVelocity(float radiansPerSecond) {
  if (body_)
    body_->SetAngularVelocity(radiansPerSecond);
  else
    startAngularVelocity_ = radiansPerSecond;
}

void RigidBody::applyForce(Vec2 force, Vec2 worldPoint) {
  // The point is converted to metres but the force passes unscaled. The final true wakes a
  // sleeping body, which would otherwise ignore the force.
  if (body_) body_->ApplyForce(toB2(force), toMetres(worldPoint), true);
}

void RigidBody::applyForceToCenter(Vec2 force) {
  if (body_) body_->ApplyForceToCenter(toB2(force), true);
}

void RigidBody::applyLocalForce(Vec2 force, Vec2 localPoint) {
  // The force is only rotated, while the point is rotated and shifted by the body's position. On a
  // body turned by 90 degrees, a local force (10, 0) acts as (0, 10) in the world.
  if (body_) body_->ApplyForce(body_->GetWorldVector(toB2(force)), body_->GetWorldPoint(toMetres(localPoint)), true);
}

void RigidBody::applyTorque(float torque) {
  if (body_) body_->ApplyTorque(torque, true);
}

void RigidBody::applyImpulse(Vec2 impulse, Vec2 worldPoint) {
  if (body_) body_->ApplyLinearImpulse(toB2(impulse), toMetres(worldPoint), true);
}

float RigidBody::mass() const { return body_ ? body_->GetMass() : 0.0f; }

float RigidBody::inertia() const {
  if (!body_) return 0.0f;
  // Box2D answers the inertia about the body's origin.
  const b2Vec2 c = body_->GetLocalCenter();
  // Parallel axis theorem, moving the axis to the centre of mass. With mass 2, the centre 0.5 m
  // from the origin and 0.8 about the origin, the result is 0.8 - 2 * 0.25 = 0.3.
  return body_->GetInertia() - body_->GetMass() * b2Dot(c, c);
}

Vec2 RigidBody::worldCenter() const { return body_ ? toUnits(body_->GetWorldCenter()) : position(); }

Vec2 RigidBody::worldPoint(Vec2 localPoint) const {
  if (body_) return toUnits(body_->GetWorldPoint(toMetres(localPoint)));
  // Without a body the same conversion is done from the object's position and angle, directly in
  // world units.
  return position() + rotate(localPoint, angle());
}

Vec2 RigidBody::localPoint(Vec2 worldPoint) const {
  if (body_) return toUnits(body_->GetLocalPoint(toMetres(worldPoint)));
  return rotate(worldPoint - position(), -angle());
}

// Tests the shapes themselves at their current transforms instead of reading Box2D's contacts, so
// collision filters play no part and no step is needed first. The cost grows with the product of
// both fixture counts.
bool RigidBody::overlaps(const RigidBody& other) const {
  if (!body_ || !other.body_) return false;
  const b2Transform& xfA = body_->GetTransform();
  const b2Transform& xfB = other.body_->GetTransform();
  for (const b2Fixture* a = body_->GetFixtureList(); a; a = a->GetNext())
    for (const b2Fixture* b = other.body_->GetFixtureList(); b; b = b->GetNext())
      for (int i = 0; i < a->GetShape()->GetChildCount(); ++i)
        for (int j = 0; j < b->GetShape()->GetChildCount(); ++j)
          if (b2TestOverlap(a->GetShape(), i, b->GetShape(), j, xfA, xfB)) return true;
  return false;
}

bool RigidBody::awake() const { return body_ && body_->IsAwake(); }

void RigidBody::setAwake(bool on) {
  if (body_) body_->SetAwake(on);
}

}  // namespace engine
