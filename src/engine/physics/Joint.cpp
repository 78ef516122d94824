#include "engine/physics/Joint.h"

#include <cassert>
#include <cmath>
#include <cstdint>

#include <box2d/box2d.h>

#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Units.h"
#include "platform/Log.h"

namespace engine {

namespace {
// A torque counts as the force that makes it at a plank's half length (128 world units) ...
const float kTorqueArmMetres = toMetres(128.0f);
// ... and a load of 1 is a kilonewton: a rocket's weld on a plank (20.4) holds its 7.2 kN of
// thrust and a landing, and gives way in a crash at flight speed.
constexpr float kNewtonsPerLoad = 1000.0f;
}  // namespace

float Joint::loadOf(float force, float torque) {
  return (std::abs(force) + std::abs(torque) / kTorqueArmMetres) / kNewtonsPerLoad;
}

Joint::~Joint() {
  if (physics_) destroy();
}

void Joint::create() {
  b2Body* a = def_.bodyA->body_;
  b2Body* b = def_.bodyB->body_;
  // The bodies are only needed until the joint exists; either may go before the handle does.
  def_.bodyA = def_.bodyB = nullptr;
  if (!a || !b) {
    platform::log("Joint between bodies that are not in the world");
    broken_ = true;
    return;
  }
  b2World& world = *physics_->world_;
  const b2Vec2 anchor = toMetres(def_.anchor);
  const auto handle = reinterpret_cast<std::uintptr_t>(this);
  switch (def_.kind) {
    case JointKind::weld: {
      b2WeldJointDef jd;
      jd.Initialize(a, b, anchor);
      jd.collideConnected = def_.collideConnected;
      jd.userData.pointer = handle;
      joint_ = world.CreateJoint(&jd);
      break;
    }
    case JointKind::revolute: {
      b2RevoluteJointDef jd;
      jd.Initialize(a, b, anchor);
      jd.enableMotor = def_.enableMotor;
      jd.motorSpeed = def_.motorSpeed;
      jd.maxMotorTorque = def_.maxMotorTorque;
      jd.collideConnected = def_.collideConnected;
      jd.userData.pointer = handle;
      joint_ = world.CreateJoint(&jd);
      break;
    }
    case JointKind::wheel: {
      b2Vec2 axis = toB2(def_.axis);
      if (axis.Normalize() == 0.0f) axis.Set(0.0f, 1.0f);
      b2WheelJointDef jd;
      jd.Initialize(a, b, anchor, axis);
      jd.enableMotor = def_.enableMotor;
      jd.motorSpeed = def_.motorSpeed;
      jd.maxMotorTorque = def_.maxMotorTorque;
      if (def_.frequencyHz > 0.0f) b2LinearStiffness(jd.stiffness, jd.damping, def_.frequencyHz, def_.dampingRatio, a, b);
      jd.collideConnected = def_.collideConnected;
      jd.userData.pointer = handle;
      joint_ = world.CreateJoint(&jd);
      break;
    }
  }
  physics_->joints_.push_back(this);
}

void Joint::destroy() {
  broken_ = true;
  if (!physics_) return;
  physics_->forgetJoint(*this);
  if (joint_) {
    joint_->GetUserData().pointer = 0;
    if (physics_->inCallback())
      physics_->doomedJoints_.push_back(joint_);
    else
      physics_->world_->DestroyJoint(joint_);
    joint_ = nullptr;
  }
  // A broken joint is never made again: letting go of the world keeps a handle that outlives
  // it safe.
  physics_ = nullptr;
}

void Joint::release() {
  joint_ = nullptr;
  broken_ = true;
  if (physics_) physics_->forgetJoint(*this);
  physics_ = nullptr;
}

void Joint::setMotor(bool on, float speed, float maxTorque) {
  assert(def_.kind != JointKind::weld && "a weld has no motor");
  def_.enableMotor = on;
  def_.motorSpeed = speed;
  def_.maxMotorTorque = maxTorque;
  if (!joint_) return;
  if (def_.kind == JointKind::revolute) {
    auto* j = static_cast<b2RevoluteJoint*>(joint_);
    j->EnableMotor(on);
    j->SetMotorSpeed(speed);
    j->SetMaxMotorTorque(maxTorque);
  } else {
    auto* j = static_cast<b2WheelJoint*>(joint_);
    j->EnableMotor(on);
    j->SetMotorSpeed(speed);
    j->SetMaxMotorTorque(maxTorque);
  }
}

float Joint::translation() const {
  if (!joint_ || def_.kind != JointKind::wheel) return 0.0f;
  return toUnits(static_cast<b2WheelJoint*>(joint_)->GetJointTranslation());
}

float Joint::angle() const {
  if (!joint_ || def_.kind != JointKind::revolute) return 0.0f;
  return static_cast<b2RevoluteJoint*>(joint_)->GetJointAngle();
}

Vec2 Joint::anchorA() const { return joint_ ? toUnits(joint_->GetAnchorA()) : def_.anchor; }

Vec2 Joint::anchorB() const { return joint_ ? toUnits(joint_->GetAnchorB()) : def_.anchor; }

}  // namespace engine
