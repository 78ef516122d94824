/*
 * Turns a collider's settings into a Box2D fixture on the nearest body and keeps the two in step.
 * createFixture needs that body to be in the world already. Setters store the value first, so it
 * holds without a fixture too; shape and density changes then rebuild the fixture, while friction,
 * restitution, sensor flag and filter go straight to the live one. During a physics callback,
 * rebuilding and destroying are left for Physics to finish after the step.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <box2d/box2d.h>

#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Units.h"
#include "engine/scene/SceneObject.h"
#include "platform/Log.h"

namespace engine {

namespace {

// Box2D cannot weigh a shape without area; anything smaller is grown to this half size.
constexpr float kMinHalfExtent = 0.5f;

// The casts keep the low 16 bits: a mask of -1 becomes 0xFFFF, and a category of 0x10000 becomes
// 0, which no mask matches.
b2Filter filterOf(const Collider& c) {
  b2Filter filter;
  filter.categoryBits = static_cast<std::uint16_t>(c.categoryBits());
  filter.maskBits = static_cast<std::uint16_t>(c.maskBits());
  filter.groupIndex = static_cast<std::int16_t>(c.groupIndex());
  return filter;
}

}  // namespace

Collider::~Collider() {
  if (body_) body_->removeCollider(*this);
}

void Collider::onEnterScene() {
  if (body_) return;
  if (RigidBody* body = nearestBody()) body->addCollider(*this);
}

void Collider::onLeaveScene() {
  if (body_) body_->removeCollider(*this);
}

Collider* Collider::find(const SceneObject& object, const std::string& name) {
  for (const auto& component : object.components())
    if (auto* collider = dynamic_cast<Collider*>(component.get()))
      if (collider->name_ == name) return collider;
  return nullptr;
}

RigidBody* Collider::nearestBody() const {
  for (SceneObject* at = object(); at; at = at->parent())
    if (auto* body = at->get<RigidBody>()) return body;
  return nullptr;
}

void Collider::createFixture() {
  b2Body* b2body = body_->body_;
  // Where this collider's object sits in the body's frame.
  const SceneObject* bodyObject = body_->object();
  const Vec3 bp = bodyObject->worldPosition();
  const Vec3 cp = object()->worldPosition();
  const float bodyAngle = bodyObject->worldAngle();
  const float turn = object()->worldAngle() - bodyAngle;
  // The world-space gap is turned back into the body's axes; the offset is in the collider
  // object's axes, so it needs just the difference of the two angles.
  const Vec2 centre = rotate(Vec2{cp.x - bp.x, cp.y - bp.y}, -bodyAngle) + rotate(offset_, turn);

  float hx = std::abs(size_.x) * 0.5f, hy = std::abs(size_.y) * 0.5f, r = std::abs(radius_);
  const bool tooSmall = isCircle() ? r < kMinHalfExtent : (hx < kMinHalfExtent || hy < kMinHalfExtent);
  if (tooSmall) {
    platform::log("Collider too small, grown", object()->name(), name_);
    // Sides are clamped separately: a 0.6 by 40 box has half sizes 0.3 and 20 and becomes 0.5 and
    // 20.
    hx = std::max(hx, kMinHalfExtent);
    hy = std::max(hy, kMinHalfExtent);
    r = std::max(r, kMinHalfExtent);
  }

  b2PolygonShape box;
  b2CircleShape circle;
  b2FixtureDef def;
  if (isCircle()) {
    circle.m_radius = toMetres(r);
    circle.m_p = toMetres(centre);
    def.shape = &circle;
  } else {
    box.SetAsBox(toMetres(hx), toMetres(hy), toMetres(centre), turn + angle_);
    def.shape = &box;
  }
  def.density = density_;
  def.friction = friction_;
  def.restitution = restitution_;
  def.isSensor = sensor_;
  def.filter = filterOf(*this);
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
  fixture_ = b2body->CreateFixture(&def);
}

void Collider::destroyFixture() {
  if (!fixture_) return;
  Physics& world = *body_->physics_;
  // Contacts of the fixture end without telling this collider.
  fixture_->GetUserData().pointer = 0;
  // A locked Box2D world cannot destroy fixtures, so this one waits in a list that runDeferred
  // empties.
  if (world.inCallback())
    world.doomedFixtures_.push_back(fixture_);
  else
    body_->body_->DestroyFixture(fixture_);
  fixture_ = nullptr;
}

void Collider::rebuild() {
  if (!fixture_) return;  // made with the new values when it is made
  if (body_->physics_->inCallback()) {
    // The old fixture stays in use until runDeferred replaces it; several changes in one callback
    // end in one rebuild with the last values.
    pendingRebuild_ = true;
    body_->physics_->deferCollider(*this);
    return;
  }
  destroyFixture();
  createFixture();
}

void Collider::applyFilter() {
  // SetFilterData also marks existing contacts to be filtered again, so touching pairs follow the
  // new bits.
  if (fixture_) fixture_->SetFilterData(filterOf(*this));
}

void Collider::setBox(Vec2 size, Vec2 offset, float angle) {
  shape_ = "box";
  size_ = size;
  offset_ = offset;
  angle_ = angle;
  rebuild();
}

void Collider::setCircle(float radius, Vec2 offset) {
  shape_ = "circle";
  radius_ = radius;
  offset_ = offset;
  angle_ = 0.0f;
  rebuild();
}

void Collider::setDensity(float density) {
  density_ = density;
  // A new fixture makes Box2D work out the body's mass again; b2Fixture::SetDensity alone would
  // not.
  rebuild();
}

void Collider::setFriction(float friction) {
  friction_ = friction;
  // Contacts that already exist keep their mixed friction; the new value counts for later ones.
  if (fixture_) fixture_->SetFriction(friction);
}

void Collider::setRestitution(float restitution) {
  restitution_ = restitution;
  if (fixture_) fixture_->SetRestitution(restitution);
}

void Collider::setSensor(bool on) {
  sensor_ = on;
  if (fixture_) fixture_->SetSensor(on);
}

void Collider::setCategoryBits(int bits) {
  categoryBits_ = bits;
  applyFilter();
}

void Collider::setMaskBits(int bits) {
  maskBits_ = bits;
  applyFilter();
}

void Collider::setGroupIndex(int group) {
  groupIndex_ = group;
  applyFilter();
}

}  // namespace engine
