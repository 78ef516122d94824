#pragma once
// A physics world of its own with a scene root, and small builders for the physics tests.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Units.h"
#include "engine/scene/SceneObject.h"

namespace physics_test {

// Square metres of an area in square world units: a body weighs its density times this.
inline float squareMetres(float squareUnits) { return squareUnits / (engine::kUnitsPerMetre * engine::kUnitsPerMetre); }

inline constexpr float kStep = 1.0f / 60.0f;

// A collider that counts what it hears and can act from inside the step.
class Recorder : public engine::Collider {
 public:
  void _onCollisionEnter(const engine::ContactInfo& info) override {
    ++enters;
    lastOther = info.other;
    if (onEnter) onEnter(info);
  }
  void _onCollisionLeave(const engine::ContactInfo& info) override {
    ++leaves;
    lastLeaveOther = info.other;
    if (onLeave) onLeave(info);
  }
  bool _preSolve(const engine::ContactInfo& info) override {
    ++preSolves;
    return answer && (!onPreSolve || onPreSolve(info));
  }
  void _postSolve(const engine::ContactInfo& info) override {
    ++postSolves;
    lastPost = info;
    if (onPostSolve) onPostSolve(info);
  }
  int enters = 0, leaves = 0, preSolves = 0, postSolves = 0;
  bool answer = true;
  engine::Collider* lastOther = nullptr;
  engine::Collider* lastLeaveOther = reinterpret_cast<engine::Collider*>(1);
  engine::ContactInfo lastPost;
  std::function<void(const engine::ContactInfo&)> onEnter;
  std::function<void(const engine::ContactInfo&)> onLeave;
  std::function<bool(const engine::ContactInfo&)> onPreSolve;
  std::function<void(const engine::ContactInfo&)> onPostSolve;
};

// A 100 × 100 dynamic box of density 1 at the origin unless told otherwise.
struct Piece {
  Piece& at(float x, float y) {
    position = {x, y};
    return *this;
  }
  Piece& sized(float w, float h) {
    size = {w, h};
    return *this;
  }
  Piece& round(float diameter) {
    size = {diameter, diameter};
    circle = true;
    return *this;
  }
  Piece& fixed() {
    dynamic = false;
    return *this;
  }
  Piece& weighing(float d) {
    density = d;
    return *this;
  }
  Piece& turned(float a) {
    angle = a;
    return *this;
  }
  engine::Vec2 position;
  engine::Vec2 size{100.0f, 100.0f};
  bool dynamic = true;
  float density = 1.0f;
  float angle = 0.0f;
  bool circle = false;  // then size.x is the diameter
};

class PhysicsTest : public ::testing::Test {
 public:
  PhysicsTest() : root(engine::SceneObject::create("root")) { root->enterScene(); }
  ~PhysicsTest() override { root->leaveScene(); }

  // A scene object with one recording collider and a body, entered into the scene.
  engine::ObjectPtr add(const Piece& piece = {}, const std::string& name = "box") {
    engine::ObjectPtr object = engine::SceneObject::create(name);
    object->setPosition({piece.position.x, piece.position.y, 0.0f});
    object->setAngle(piece.angle);
    auto* collider = object->add(std::make_unique<Recorder>());
    if (piece.circle)
      collider->setCircle(piece.size.x * 0.5f);
    else
      collider->setBox(piece.size);
    collider->setDensity(piece.density);
    object->add(std::make_unique<engine::RigidBody>(physics))->setDynamic(piece.dynamic);
    root->addChild(object);
    object->enterScene();
    return object;
  }

  static engine::RigidBody& body(const engine::ObjectPtr& object) { return *object->get<engine::RigidBody>(); }
  static Recorder& recorder(const engine::ObjectPtr& object) { return *object->get<Recorder>(); }

  void run(int steps) {
    for (int i = 0; i < steps; ++i) physics.step(kStep);
  }

  std::unique_ptr<engine::Joint> weld(const engine::ObjectPtr& a, const engine::ObjectPtr& b, float threshold) {
    engine::JointDef def;
    def.kind = engine::JointKind::weld;
    def.bodyA = &body(a);
    def.bodyB = &body(b);
    def.anchor = (body(a).position() + body(b).position()) * 0.5f;
    def.breakThreshold = threshold;
    return physics.createJoint(def);
  }

  engine::Physics physics;
  engine::ObjectPtr root;
};

}  // namespace physics_test
