#pragma once
// The 2D physics world of the engine, over Box2D. Owned by the engine (Engine::physics());
// tests may make their own. Bodies, colliders and joints register here; the engine calls step()
// once per fixed step, after the components' onUpdateFixed.
//
// Units (Units.h): lengths, positions and velocities are world units (100 per metre); gravity is
// in standard gravities; densities, masses, forces and torques are Box2D's own (kg/m², kg, N,
// N·m); contact impulses are game impulse units (kNewtonSecondsPerImpulse N·s each).

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Joint;

namespace engine {

class Collider;
class Joint;
class RenderQueue;
class RigidBody;
struct ContactInfo;
struct JointDef;

class Physics {
 public:
  Physics();
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Gravity as the game writes it, in standard gravities: (0, -1) pulls with 9.81 m/s², 981
  // world units per second squared. gravity() answers what was set. A new world has none. A
  // change wakes every body. Not during a physics callback.
  void setGravity(Vec2 gravity);
  Vec2 gravity() const;

  // Off: step() does nothing, the world holds still.
  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }

  // Advances the world by seconds (8 velocity, 3 position iterations), then breaks every joint
  // loaded above its threshold, runs the world changes that callbacks asked for, writes body
  // transforms back into their scene objects and reports the broken joints to jointBreakHook.
  // Not during a physics callback.
  void step(float seconds);

  // A new empty world with the same gravity. Every body in the world is re-made in it where it
  // stands, keeping its velocity, with its colliders; every joint is dropped (its handle reports
  // broken; jointBreakHook is not called). Not during a physics callback.
  void recreate();

  // True while the world steps, that is during the collider hooks and postSolveHook. World
  // changes asked for then are carried out after the step.
  bool inCallback() const;

  // Makes a joint between two bodies; the caller owns the handle. Inside a physics callback the
  // joint is made after the step. A joint whose bodies are not in the world is logged and
  // reports broken at once.
  std::unique_ptr<Joint> createJoint(const JointDef& def);

  // Outlines of every collider (coloured by its lowest category bit) and a line through every
  // joint's anchors, in world units.
  void debugDraw(RenderQueue& queue) const;

  // Bodies currently in the world.
  std::size_t bodyCount() const { return bodies_.size(); }
  // The Box2D world itself, to look at only (the benchmarks copy it to time a bare step).
  const b2World& box2dWorld() const { return *world_; }
  // The joints in the world, in creation order (diagnostics and dumps).
  const std::vector<Joint*>& joints() const { return joints_; }

  // Called after a contact is solved, with both colliders; the info is seen from the first
  // (other = the second). Runs inside the step: do not change the world from it.
  std::function<void(Collider&, Collider&, const ContactInfo&)> postSolveHook;
  // Called after a step in which joints broke under load, once, with their number.
  std::function<void(int broken)> jointBreakHook;

 private:
  friend class RigidBody;
  friend class Collider;
  friend class Joint;
  class Listener;  // Box2D's contact and destruction listeners, in Physics.cpp

  void installListener();
  int breakOverloadedJoints(float seconds);
  void runDeferred();
  void writeBack();
  // Book-keeping of work that waits for the step to end.
  void deferBody(RigidBody& body);
  void deferCollider(Collider& collider);
  void forgetBody(RigidBody& body);
  void forgetCollider(Collider& collider);
  void forgetJoint(Joint& joint);
  // Every body component that refers to this world, in or out of it: the world lets go of them
  // when it goes, so a component that outlives it never reaches back.
  void attach(RigidBody& body) { users_.push_back(&body); }
  void detach(RigidBody& body);

  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  Vec2 gravity_;  // as the game set it
  bool enabled_ = true;
  bool flushing_ = false;  // destroying what callbacks left behind
  std::vector<RigidBody*> users_;   // every body component referring to this world
  std::vector<RigidBody*> bodies_;  // bodies in the world, in creation order
  std::vector<Joint*> joints_;      // joints in the world, in creation order
  // writeBack's working lists, kept for their room: the moving bodies with their depths, how
  // many there are of each depth, and the bodies in the order they are placed.
  std::vector<std::pair<int, RigidBody*>> moving_;
  std::vector<std::size_t> depthCounts_;
  std::vector<RigidBody*> sorted_;
  // Asked for during a callback, carried out after the step.
  std::vector<RigidBody*> pendingBodies_;
  std::vector<Collider*> pendingColliders_;
  std::vector<Joint*> pendingJoints_;
  std::vector<b2Joint*> doomedJoints_;
  std::vector<b2Fixture*> doomedFixtures_;
  std::vector<b2Body*> doomedBodies_;
};

}  // namespace engine
