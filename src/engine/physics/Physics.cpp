#include "engine/physics/Physics.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include <box2d/box2d.h>

#include "engine/physics/Collider.h"
#include "engine/physics/ContactInfo.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Units.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// The collider of a fixture, or null once the collider has let go of it.
Collider* owner(b2Fixture* fixture) { return reinterpret_cast<Collider*>(fixture->GetUserData().pointer); }

// The contact as seen from fixture A (flip false) or fixture B (flip true).
ContactInfo describe(b2Contact* contact, Collider* other, bool flip) {
  ContactInfo info;
  info.other = other;
  info.pointCount = contact->GetManifold()->pointCount;
  if (info.pointCount == 0) return info;  // sensors and separated shapes have no geometry
  b2WorldManifold world;
  contact->GetWorldManifold(&world);
  info.normal = fromB2(flip ? -world.normal : world.normal);
  for (int i = 0; i < info.pointCount; ++i) info.points[i] = toUnits(world.points[i]);
  return info;
}

int depth(const SceneObject* object) {
  int d = 0;
  for (const SceneObject* at = object->parent(); at; at = at->parent()) ++d;
  return d;
}

template <typename T>
void eraseValue(std::vector<T>& list, const T& value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

// Relays Box2D's contact notifications to the colliders and keeps joint handles honest when
// Box2D drops a joint with its body. Owners are read again before every call: a hook may make
// the other collider let go of its fixture.
class Physics::Listener : public b2ContactListener, public b2DestructionListener {
 public:
  explicit Listener(Physics& physics) : physics_(physics) {}

  void BeginContact(b2Contact* contact) override {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (!owner(a) || !owner(b)) return;
    owner(a)->_onCollisionEnter(describe(contact, owner(b), false));
    if (owner(a) && owner(b)) owner(b)->_onCollisionEnter(describe(contact, owner(a), true));
  }

  void EndContact(b2Contact* contact) override {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (owner(a)) owner(a)->_onCollisionLeave(leaveInfo(owner(b), contact, false));
    if (owner(b)) owner(b)->_onCollisionLeave(leaveInfo(owner(a), contact, true));
  }

  void PreSolve(b2Contact* contact, const b2Manifold*) override {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (!owner(a) || !owner(b)) return;
    // A collider without a hook keeps the contact; the contact is described only to one with.
    bool keep = !owner(a)->hearsPreSolve() || owner(a)->_preSolve(describe(contact, owner(b), false));
    // Both are asked even when the first says no: a hook may act on the other body (drag).
    if (owner(a) && owner(b) && owner(b)->hearsPreSolve())
      keep = owner(b)->_preSolve(describe(contact, owner(a), true)) && keep;
    if (!keep) contact->SetEnabled(false);
  }

  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (!owner(a) || !owner(b)) return;
    float normal = 0.0f, tangent = 0.0f;
    for (int i = 0; i < impulse->count; ++i) {
      normal += std::abs(impulse->normalImpulses[i]);
      tangent += std::abs(impulse->tangentImpulses[i]);
    }
    normal = toGameImpulse(normal);
    tangent = toGameImpulse(tangent);
    // The world is locked through these calls, so the contact's geometry stays as it is: it is
    // worked out once, for the first one told, and turned round for b.
    std::optional<ContactInfo> described;
    auto told = [&](Collider* other, bool flip) {
      if (!described) {
        described = describe(contact, nullptr, false);
        described->normalImpulse = normal;
        described->tangentImpulse = tangent;
      }
      ContactInfo info = *described;
      info.other = other;
      if (flip && info.pointCount > 0) info.normal = {-info.normal.x, -info.normal.y};
      return info;
    };
    if (owner(a)->hearsPostSolve()) owner(a)->_postSolve(told(owner(b), false));
    if (owner(a) && owner(b) && owner(b)->hearsPostSolve()) owner(b)->_postSolve(told(owner(a), true));
    if (owner(a) && owner(b) && physics_.postSolveHook)
      physics_.postSolveHook(*owner(a), *owner(b), told(owner(b), false));
  }

  // Box2D drops these with their body. A doomed one is off the books already; it only has to
  // leave the list of things still to destroy.
  void SayGoodbye(b2Joint* joint) override {
    if (auto* handle = reinterpret_cast<Joint*>(joint->GetUserData().pointer))
      handle->release();
    else
      eraseValue(physics_.doomedJoints_, joint);
  }
  void SayGoodbye(b2Fixture* fixture) override { eraseValue(physics_.doomedFixtures_, fixture); }

 private:
  static ContactInfo leaveInfo(Collider* other, b2Contact* contact, bool flip) {
    if (!other) return ContactInfo{};
    ContactInfo info = describe(contact, other, flip);
    info.pointCount = 0;
    return info;
  }
  Physics& physics_;
};

Physics::Physics() : world_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))), listener_(std::make_unique<Listener>(*this)) {
  installListener();
}

Physics::~Physics() {
  // Components and handles may outlive the world: cut them loose so their destructors leave it
  // alone. Box2D's own teardown calls no listener.
  for (RigidBody* body : bodies_) {
    for (Collider* collider : body->colliders_) collider->fixture_ = nullptr;
    body->body_ = nullptr;
    body->physics_ = nullptr;
  }
  for (RigidBody* body : pendingBodies_) body->physics_ = nullptr;
  for (RigidBody* body : users_) {
    body->body_ = nullptr;
    body->physics_ = nullptr;
  }
  for (Joint* joint : joints_) {
    joint->joint_ = nullptr;
    joint->broken_ = true;
    joint->physics_ = nullptr;
  }
  for (Joint* joint : pendingJoints_) {
    joint->broken_ = true;
    joint->physics_ = nullptr;
  }
}

void Physics::installListener() {
  world_->SetContactListener(listener_.get());
  world_->SetDestructionListener(listener_.get());
}

void Physics::setGravity(Vec2 gravity) {
  if (gravity_ == gravity) return;
  gravity_ = gravity;
  world_->SetGravity(gravityToB2(gravity));
  // Box2D leaves resting bodies asleep under the new pull; a craft held still without gravity
  // must fall once gravity returns.
  for (RigidBody* body : bodies_) body->body_->SetAwake(true);
}

Vec2 Physics::gravity() const { return gravity_; }

bool Physics::inCallback() const { return world_->IsLocked() || flushing_; }

void Physics::step(float seconds) {
  assert(!inCallback() && "step inside a physics callback");
  if (!enabled_ || seconds <= 0.0f) return;
  world_->Step(seconds, kVelocityIterations, kPositionIterations);
  const int broken = breakOverloadedJoints(seconds);
  runDeferred();
  writeBack();
  if (broken > 0 && jointBreakHook) jointBreakHook(broken);
}

int Physics::breakOverloadedJoints(float seconds) {
  const float inverseStep = 1.0f / seconds;
  int broken = 0;
  auto weigh = [&](Joint* joint) {
    const b2Vec2 force = joint->joint_->GetReactionForce(inverseStep);
    const float torque = joint->joint_->GetReactionTorque(inverseStep);
    joint->load_ = Joint::loadOf(force.Length(), torque);
    return joint->def_.breakThreshold > 0.0f && joint->load_ > joint->def_.breakThreshold;
  };
  // The list is read in place until a joint breaks; destroying one takes it off the list, so
  // from there on the walk follows a copy of what was left to weigh.
  for (std::size_t i = 0; i < joints_.size(); ++i) {
    if (!weigh(joints_[i])) continue;
    const std::vector<Joint*> rest(joints_.begin() + static_cast<std::ptrdiff_t>(i), joints_.end());
    rest.front()->destroy();
    ++broken;
    for (std::size_t j = 1; j < rest.size(); ++j) {
      if (!weigh(rest[j])) continue;
      rest[j]->destroy();
      ++broken;
    }
    break;
  }
  return broken;
}

void Physics::runDeferred() {
  // Destroying fixtures and bodies ends their contacts, and the leave hooks may ask for more;
  // until the lists run dry that counts as inside the step too. Joints first, then fixtures,
  // then bodies: a body takes its joints and fixtures with it.
  flushing_ = true;
  while (!doomedJoints_.empty() || !doomedFixtures_.empty() || !doomedBodies_.empty()) {
    for (b2Joint* joint : std::exchange(doomedJoints_, {})) world_->DestroyJoint(joint);
    for (b2Fixture* fixture : std::exchange(doomedFixtures_, {})) fixture->GetBody()->DestroyFixture(fixture);
    for (b2Body* body : std::exchange(doomedBodies_, {})) world_->DestroyBody(body);
  }
  flushing_ = false;

  const std::vector<RigidBody*> bodies = std::move(pendingBodies_);
  pendingBodies_.clear();
  for (RigidBody* body : bodies) {
    if (body->inScene() && !body->body_) body->create();
    if (!body->body_) continue;
    if (body->pendingSettings_) body->applySettings();
    if (body->pendingTransform_) body->setTransform(body->pendingPosition_, body->pendingAngle_);
    body->pendingSettings_ = body->pendingTransform_ = false;
  }
  const std::vector<Collider*> colliders = std::move(pendingColliders_);
  pendingColliders_.clear();
  for (Collider* collider : colliders) {
    if (!collider->body_ || !collider->body_->body_) continue;
    if (collider->pendingRebuild_ && collider->fixture_) collider->destroyFixture();
    collider->pendingRebuild_ = false;
    if (!collider->fixture_) collider->createFixture();
  }
  const std::vector<Joint*> joints = std::move(pendingJoints_);
  pendingJoints_.clear();
  for (Joint* joint : joints) joint->create();
}

void Physics::writeBack() {
  // Parents first, so a child placed in world coordinates is not moved again by its parent;
  // bodies of the same depth in creation order. Sorted by counting the depths (they are few),
  // into lists kept from step to step: no allocation in a steady step.
  moving_.clear();
  depthCounts_.clear();
  for (RigidBody* body : bodies_) {
    if (body->body_->GetType() == b2_staticBody) continue;
    const int d = depth(body->object());
    if (static_cast<std::size_t>(d) >= depthCounts_.size()) depthCounts_.resize(static_cast<std::size_t>(d) + 1, 0);
    ++depthCounts_[static_cast<std::size_t>(d)];
    moving_.emplace_back(d, body);
  }
  std::size_t start = 0;
  for (std::size_t& count : depthCounts_) start += std::exchange(count, start);
  sorted_.resize(moving_.size());
  for (const auto& [d, body] : moving_) sorted_[depthCounts_[static_cast<std::size_t>(d)]++] = body;
  for (RigidBody* body : sorted_) {
    const Vec2 p = toUnits(body->body_->GetPosition());
    body->object()->setWorldPlacement(p.x, p.y, body->body_->GetAngle());
  }
}

void Physics::recreate() {
  assert(!inCallback() && "recreate inside a physics callback");
  for (Joint* joint : std::vector<Joint*>(joints_)) joint->destroy();
  const std::vector<RigidBody*> bodies = bodies_;
  for (RigidBody* body : bodies) {
    body->startVelocity_ = body->velocity();
    body->startAngularVelocity_ = body->angularVelocity();
    body->release(true);
  }
  world_ = std::make_unique<b2World>(gravityToB2(gravity_));
  installListener();
  for (RigidBody* body : bodies) body->create();
}

std::unique_ptr<Joint> Physics::createJoint(const JointDef& def) {
  assert(def.bodyA && def.bodyB && def.bodyA != def.bodyB);
  std::unique_ptr<Joint> joint(new Joint(*this, def));
  if (inCallback())
    pendingJoints_.push_back(joint.get());
  else
    joint->create();
  return joint;
}

void Physics::deferBody(RigidBody& body) {
  if (std::find(pendingBodies_.begin(), pendingBodies_.end(), &body) == pendingBodies_.end())
    pendingBodies_.push_back(&body);
}

void Physics::deferCollider(Collider& collider) {
  if (std::find(pendingColliders_.begin(), pendingColliders_.end(), &collider) == pendingColliders_.end())
    pendingColliders_.push_back(&collider);
}

void Physics::detach(RigidBody& body) { eraseValue(users_, &body); }

void Physics::forgetBody(RigidBody& body) {
  eraseValue(pendingBodies_, &body);
  eraseValue(bodies_, &body);
  // A joint waiting for this body can never be made.
  for (Joint* joint : std::vector<Joint*>(pendingJoints_))
    if (joint->def_.bodyA == &body || joint->def_.bodyB == &body) {
      eraseValue(pendingJoints_, joint);
      joint->broken_ = true;
    }
}

void Physics::forgetCollider(Collider& collider) { eraseValue(pendingColliders_, &collider); }

void Physics::forgetJoint(Joint& joint) {
  eraseValue(pendingJoints_, &joint);
  eraseValue(joints_, &joint);
}

}  // namespace engine
