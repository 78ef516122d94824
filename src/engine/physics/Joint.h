#pragma once
// A joint between two rigid bodies, held through a handle that its maker owns. The handle
// outlives the Box2D joint safely: once the joint breaks under load, is destroyed, loses a body
// or its world is recreated, isBroken() answers true and the operations do nothing.
//
// Load: the reaction the joint carried in the last step, in kilonewtons: (|force| in N +
// |torque| in N·m / 1.28 m, a plank's half length) / 1000. The game's thresholds (40 for two
// planks, 20.4 for a rocket on a plank) therefore break at about 40 kN and 20 kN: full thrust
// and normal flight stay well below, crashes at flight speed go above.

#include "engine/core/Math.h"

class b2Joint;

namespace engine {

class Physics;
class RigidBody;

enum class JointKind { weld, revolute, wheel };

struct JointDef {
  JointKind kind = JointKind::weld;
  // Both bodies must be in the world. A wheel joint's axis is fixed in bodyA (the frame);
  // bodyB is the wheel.
  RigidBody* bodyA = nullptr;
  RigidBody* bodyB = nullptr;
  // World point where the bodies are held together, world units (the pivot of a revolute,
  // the wheel's centre of a wheel joint).
  Vec2 anchor;
  // Wheel: the direction the wheel slides along, world axes (normalised here).
  Vec2 axis{0.0f, 1.0f};
  // Wheel: the spring along the axis; a frequency of 0 or less leaves the wheel sliding freely.
  float frequencyHz = 0.0f;
  float dampingRatio = 0.0f;
  // Revolute and wheel: a motor turning bodyB against bodyA (rad/s, N·m).
  bool enableMotor = false;
  float motorSpeed = 0.0f;
  float maxMotorTorque = 0.0f;
  // The load above which the joint breaks after a step; 0 or negative: it never breaks.
  float breakThreshold = 0.0f;
  bool collideConnected = false;
};

class Joint {
 public:
  ~Joint();
  Joint(const Joint&) = delete;
  Joint& operator=(const Joint&) = delete;

  JointKind kind() const { return def_.kind; }
  // True once the joint is gone from the world, whatever the reason.
  bool isBroken() const { return broken_; }
  // Removes the joint from the world now (after the step inside a physics callback).
  void destroy();

  float breakThreshold() const { return def_.breakThreshold; }
  void setBreakThreshold(float threshold) { def_.breakThreshold = threshold; }
  // The load of the last step (see above); 0 before the first step.
  float load() const { return load_; }

  // Revolute and wheel joints: motor on or off, speed in rad/s, torque limit in N·m.
  void setMotor(bool on, float speed, float maxTorque);
  // Wheel joints: how far the wheel has slid from its anchor along the axis, world units
  // (positive along the axis). 0 for other kinds and once broken.
  float translation() const;
  // Revolute joints: bodyB's turn against bodyA since the joint was made, radians.
  float angle() const;
  // The anchor points on each body, world units (equal while the joint holds firmly).
  Vec2 anchorA() const;
  Vec2 anchorB() const;

 private:
  friend class Physics;
  Joint(Physics& physics, const JointDef& def) : physics_(&physics), def_(def) {}
  void create();
  // Marks the handle broken after Box2D dropped the joint with one of its bodies.
  void release();
  // The load of a reaction force (N) and torque (N·m).
  static float loadOf(float force, float torque);
  Physics* physics_;
  JointDef def_;
  b2Joint* joint_ = nullptr;
  bool broken_ = false;
  float load_ = 0.0f;
};

}  // namespace engine
