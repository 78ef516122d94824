// Cost of one fixed step with a number of welded crafts in the air, and of a particle emitter's
// frame at a thruster's rate.

#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneObject.h"

namespace {

// The part takes ownership of its collider and body, so the pointer returned is only borrowed. The
// caller goes on using it after the local part is gone, relying on the root to hold the child.
engine::RigidBody* addPart(engine::Physics& physics, const engine::ObjectPtr& root, float x, float y, float w, float h) {
  engine::ObjectPtr part = engine::SceneObject::create("part");
  part->setPosition({x, y, 0.0f});
  auto* collider = part->add(std::make_unique<engine::Collider>());
  collider->setBox({w, h});
  collider->setDensity(50.0f);
  // All parts share one negative group, which under Box2D's filter rule means that no two of them
  // collide.
  collider->setGroupIndex(-1);
  auto* body = part->add(std::make_unique<engine::RigidBody>(physics));
  root->addChild(part);
  part->enterScene();
  return body;
}

// Each craft is a plank with two rockets, so 50 crafts make 150 bodies and 100 joints. Craft 1 has
// its plank at x = 600 and its rockets at 520 and 680.
void BM_StepWithCrafts(benchmark::State& state) {
  engine::Physics physics;
  physics.setGravity({0.0f, -1.0f});
  engine::ObjectPtr root = engine::SceneObject::create("root");
  root->enterScene();
  std::vector<std::unique_ptr<engine::Joint>> joints;
  std::vector<engine::RigidBody*> rockets;
  for (int i = 0; i < state.range(0); ++i) {
    const float x = static_cast<float>(i) * 600.0f;
    engine::RigidBody* plank = addPart(physics, root, x, 0.0f, 240.0f, 54.0f);
    for (const float dx : {-80.0f, 80.0f}) {
      engine::RigidBody* rocket = addPart(physics, root, x + dx, -140.0f, 74.0f, 240.0f);
      engine::JointDef def;
      def.bodyA = rocket;
      def.bodyB = plank;
      def.anchor = {x + dx, -70.0f};
      def.breakThreshold = 20.4f;
      joints.push_back(physics.createJoint(def));
      rockets.push_back(rocket);
    }
  }
  for (auto _ : state) {
    // Box2D clears forces after a step by default, so thrust is given again each time, and its
    // cost is part of the time measured.
    for (engine::RigidBody* rocket : rockets) rocket->applyLocalForce({0.0f, 7200.0f}, {0.0f, 30.0f});
    physics.step(1.0f / 60.0f);
  }
  // Joints refer to bodies, so they go first, while the bodies are still in the scene and the
  // physics world is alive.
  joints.clear();
  root->leaveScene();
}
BENCHMARK(BM_StepWithCrafts)->Arg(1)->Arg(10)->Arg(50);

void BM_EmitterFrame(benchmark::State& state) {
  engine::ObjectPtr object = engine::SceneObject::create("fire");
  auto* emitter = object->add(std::make_unique<engine::ParticleEmitter>());
  emitter->setEmitRate(static_cast<float>(state.range(0)));
  emitter->setLife(1.0f);
  emitter->setSpawnVelocity({-35.0f, -420.0f, 0.0f}, {35.0f, -260.0f, 0.0f});
  object->enterScene();
  std::mt19937_64 random(1);
  // 120 frames of 1/60 s make two seconds, twice a particle's life, so the first particles have
  // expired and the count has levelled off before timing starts.
  for (int i = 0; i < 120; ++i) emitter->update(1.0f / 60.0f, random);
  for (auto _ : state) {
    emitter->update(1.0f / 60.0f, random);
    benchmark::DoNotOptimize(emitter->particleCount());
  }
}
BENCHMARK(BM_EmitterFrame)->Arg(40)->Arg(150);

}  // namespace
