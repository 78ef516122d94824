// The world: units, gravity, motion, forces, write-back to scene objects, recreation.

#include <cmath>
#include <numbers>

#include "physics_fixture.h"

using engine::Vec2;
using namespace physics_test;

namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own. Each test
// starts with a fresh world and root.
class PhysicsWorld : public PhysicsTest {};

TEST_F(PhysicsWorld, BodyFallsUnderGravityInWorldUnits) {
  // The game's gravity is in standard gravities: (0, -1) pulls with 9.81 m/s², 981 world units
  // per second squared.
  physics.setGravity({0.0f, -1.0f});
  engine::ObjectPtr box = add();
  run(60);
  // After one second about 9.81 m/s and 4.9 m down, in world units (Box2D's integrator runs
  // slightly ahead: v·t with v updated first, so 61/120 of g·t² rather than a half).
  const float metre = engine::kUnitsPerMetre;
  EXPECT_NEAR(body(box).velocity().y, -9.81f * metre, 1.0f);
  // With v updated first, step k moves the body g·k/60², so 60 steps add up to g·(60·61/2)/3600 =
  // g·61/120, about 499 units down.
  EXPECT_NEAR(body(box).position().y, -9.81f * 61.0f / 120.0f * metre, 2.0f);
  EXPECT_NEAR(body(box).velocity().x, 0.0f, 1e-3f);
  // The object follows its body.
  EXPECT_FLOAT_EQ(box->worldPosition().y, body(box).position().y);
}

TEST_F(PhysicsWorld, GravityIsInStandardGravitiesAndIsReadBackAsSet) {
  physics.setGravity({5.0f, -1.0f});
  EXPECT_EQ(physics.gravity(), (Vec2{5.0f, -1.0f}));
  engine::ObjectPtr box = add();
  run(60);
  // 5 · 9.81 m/s² for one second is about 4905 units per second, still under Box2D's speed cap, so
  // the full value must show.
  EXPECT_NEAR(body(box).velocity().x, 5.0f * engine::kStandardGravity * engine::kUnitsPerMetre, 1.0f);
  EXPECT_NEAR(body(box).velocity().y, -1.0f * engine::kStandardGravity * engine::kUnitsPerMetre, 1.0f);
}

TEST_F(PhysicsWorld, RestingBodiesFallWhenGravityReturns) {
  // A craft shown without gravity falls asleep; turning gravity on must move it.
  physics.setGravity({0.0f, 0.0f});
  engine::ObjectPtr box = add();
  run(120);
  // The fall below proves waking only if the box really slept, so the test stops here otherwise.
  ASSERT_FALSE(body(box).awake());
  physics.setGravity({0.0f, -1.0f});
  run(60);
  // A free fall of one second covers about 5 m; the loose bound of 0.4 m asks only that the box
  // woke and fell.
  EXPECT_LT(body(box).position().y, -0.4f * engine::kUnitsPerMetre);
}

TEST_F(PhysicsWorld, FastBodiesKeepTheirSpeed) {
  // Box2D caps a body at 2 m per step (12 000 world units per second at 60 steps); world units
  // must not reach it as 2 units.
  physics.setGravity({0.0f, 0.0f});
  struct Case {
    float speed;
  };
  // The fastest case covers 60 units a step, 0.6 m. Taken as metres it would be far over the cap.
  // The negative speed is why the tolerances below use std::abs.
  for (const Case c : {Case{1000.0f}, Case{3600.0f}, Case{-3000.0f}}) {
    SCOPED_TRACE(c.speed);
    engine::ObjectPtr box = add();
    body(box).setVelocity({c.speed, 0.0f});
    run(60);
    EXPECT_NEAR(body(box).velocity().x, c.speed, std::abs(c.speed) * 1e-4f);
    // From the origin, one second of travel equals the speed in number.
    EXPECT_NEAR(body(box).position().x, c.speed, std::abs(c.speed) * 1e-3f);
    root->removeChild(box.get());
  }
}

TEST_F(PhysicsWorld, MassIsDensityTimesAreaInSquareMetres) {
  engine::ObjectPtr plank = add(Piece{}.sized(256.0f, 70.0f).weighing(50.0f));
  // 256 × 70 units are 1.792 m², so density 50 gives 89.6 kg.
  EXPECT_NEAR(body(plank).mass(), 50.0f * squareMetres(256.0f * 70.0f), 1e-3f);
  engine::ObjectPtr wheel = add(Piece{}.round(128.0f).weighing(2.0f));
  EXPECT_NEAR(body(wheel).mass(), 2.0f * std::numbers::pi_v<float> * squareMetres(64.0f * 64.0f), 1e-3f);
  engine::ObjectPtr ground = add(Piece{}.fixed());
  // A fixed body reports exactly zero, although its collider has density 1.
  EXPECT_EQ(body(ground).mass(), 0.0f);
}

TEST_F(PhysicsWorld, ForcesActInTheirFrames) {
  physics.setGravity({0.0f, 0.0f});
  const float quarter = std::numbers::pi_v<float> / 2.0f;
  struct Case {
    const char* what;
    float angle;
    bool local;
    Vec2 expectedDirection;
  };
  const Case cases[] = {
      {"world force on an upright body", 0.0f, false, {0.0f, 1.0f}},
      {"world force on a turned body", quarter, false, {0.0f, 1.0f}},
      {"body force on an upright body", 0.0f, true, {0.0f, 1.0f}},
      {"body force on a turned body pushes along its own y", quarter, true, {-1.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::ObjectPtr box = add(Piece{}.turned(c.angle));
    engine::RigidBody& b = body(box);
    // Scaling by the mass makes the change of speed the same for whatever the box weighs: 6 · m /
    // m · 1/60 s = 0.1 m/s, or 10 units per second.
    const float force = 6.0f * b.mass();  // newtons for 1/60 s: 0.1 m/s
    if (c.local)
      b.applyLocalForce({0.0f, force}, {0.0f, 0.0f});
    else
      b.applyForce({0.0f, force}, b.worldCenter());
    physics.step(kStep);
    EXPECT_NEAR(b.velocity().x, c.expectedDirection.x * 0.1f * engine::kUnitsPerMetre, 1e-2f);
    EXPECT_NEAR(b.velocity().y, c.expectedDirection.y * 0.1f * engine::kUnitsPerMetre, 1e-2f);
    // Both branches push through the centre of mass, so no case may start a spin.
    EXPECT_NEAR(b.angularVelocity(), 0.0f, 1e-4f);
    // Forces last one step.
    physics.step(kStep);
    // A force kept for the second step would have doubled the speed to 20 units per second.
    EXPECT_NEAR(b.velocity().y, c.expectedDirection.y * 0.1f * engine::kUnitsPerMetre, 1e-2f);
    root->removeChild(box.get());
  }
}

TEST_F(PhysicsWorld, ForceOffCentreTurnsTheBody) {
  physics.setGravity({0.0f, 0.0f});
  engine::ObjectPtr box = add();
  // The point is the middle of the right edge; pushing up there gives a torque of 50 · 100,
  // positive and so counter-clockwise.
  body(box).applyLocalForce({0.0f, 100.0f}, {50.0f, 0.0f});
  physics.step(kStep);
  EXPECT_GT(body(box).angularVelocity(), 0.0f);
}

TEST_F(PhysicsWorld, DisabledWorldHoldsStill) {
  physics.setGravity({0.0f, -1.0f});
  engine::ObjectPtr box = add(Piece{}.at(10.0f, 20.0f));
  physics.setEnabled(false);
  run(30);
  EXPECT_EQ(body(box).position(), (Vec2{10.0f, 20.0f}));
  physics.setEnabled(true);
  run(1);
  // One step drops the box only about 0.27 units, which the strict comparison still sees.
  EXPECT_LT(body(box).position().y, 20.0f);
}

TEST_F(PhysicsWorld, TeleportMovesBodyAndObject) {
  engine::ObjectPtr box = add();
  body(box).setTransform({300.0f, -40.0f}, 0.5f);
  // No step runs before these checks: the object must follow the teleport at once, not at the next
  // write-back.
  EXPECT_EQ(body(box).position(), (Vec2{300.0f, -40.0f}));
  EXPECT_FLOAT_EQ(body(box).angle(), 0.5f);
  EXPECT_FLOAT_EQ(box->worldPosition().x, 300.0f);
  EXPECT_FLOAT_EQ(box->worldAngle(), 0.5f);
}

TEST_F(PhysicsWorld, SettingsMadeBeforeEnteringAreKept) {
  engine::ObjectPtr object = engine::SceneObject::create("set up");
  object->setPosition({50.0f, 60.0f, 7.0f});
  object->add(std::make_unique<Recorder>());
  auto* b = object->add(std::make_unique<engine::RigidBody>(physics));
  b->setVelocity({100.0f, 0.0f});
  b->setLinearDamping(0.5f);
  b->setGravityScale(0.0f);
  EXPECT_FALSE(b->inWorld());
  // Outside the world the position comes from the scene object.
  EXPECT_EQ(b->position(), (Vec2{50.0f, 60.0f}));
  root->addChild(object);
  object->enterScene();
  ASSERT_TRUE(b->inWorld());
  // Read before any step, since damping changes the speed from the first one.
  EXPECT_FLOAT_EQ(b->velocity().x, 100.0f);
  run(60);
  // Box2D divides the speed by 1 + 0.5/60 each step, which leaves about 61 of 100 after 60 steps.
  EXPECT_LT(b->velocity().x, 70.0f);  // damped
  EXPECT_NEAR(b->position().y, 60.0f, 1e-3f);  // no gravity
  EXPECT_FLOAT_EQ(object->worldPosition().z, 7.0f);  // depth is the scene's
}

TEST_F(PhysicsWorld, ChildrenWithBodiesEndWhereTheirBodiesAre) {
  // A body under a moving body (a wheel's strut marker): both objects must match their bodies
  // after the write-back, whatever order the bodies were made in.
  physics.setGravity({0.0f, 0.0f});
  engine::ObjectPtr parent = add({}, "parent");
  engine::ObjectPtr child = engine::SceneObject::create("child");
  // Relative to the parent, which is still at the origin and unturned, so the child starts at (0,
  // 200) in the world too.
  child->setPosition({0.0f, 200.0f, 0.0f});
  child->add(std::make_unique<Recorder>())->setBox({20.0f, 20.0f});
  child->add(std::make_unique<engine::RigidBody>(physics));
  parent->addChild(child);
  child->enterScene();
  body(parent).setVelocity({100.0f, 0.0f});
  body(parent).setAngularVelocity(1.0f);
  body(child).setVelocity({0.0f, -100.0f});
  run(60);
  for (const engine::ObjectPtr& o : {parent, child}) {
    SCOPED_TRACE(o->name());
    EXPECT_NEAR(o->worldPosition().x, body(o).position().x, 1e-2f);
    EXPECT_NEAR(o->worldPosition().y, body(o).position().y, 1e-2f);
    EXPECT_NEAR(o->worldAngle(), body(o).angle(), 1e-5f);
  }
  // 200 less one second at 100 units per second: the parent's travel and turn must not carry the
  // child's body along.
  EXPECT_NEAR(body(child).position().y, 100.0f, 0.5f);
}

TEST_F(PhysicsWorld, RecreateRemakesBodiesAndDropsJoints) {
  physics.setGravity({0.0f, 0.0f});
  engine::ObjectPtr a = add({}, "a");
  engine::ObjectPtr b = add(Piece{}.at(90.0f, 0.0f), "b");
  body(a).setVelocity({50.0f, 0.0f});
  body(b).setVelocity({50.0f, 0.0f});
  // Threshold 0 never breaks under load, so a broken joint below can only come from the
  // recreation.
  auto joint = weld(a, b, 0.0f);
  int hookCalls = 0;
  physics.jointBreakHook = [&](int) { ++hookCalls; };
  run(10);
  // Ten steps have moved the body about 8.3 units, so one remade at its starting place would be
  // noticed.
  const Vec2 before = body(a).position();

  physics.recreate();

  EXPECT_EQ(physics.bodyCount(), 2u);
  EXPECT_TRUE(joint->isBroken());
  EXPECT_EQ(body(a).position(), before);
  EXPECT_NEAR(body(a).velocity().x, 50.0f, 1e-3f);
  EXPECT_TRUE(recorder(a).inWorld());
  EXPECT_EQ(physics.gravity(), (Vec2{0.0f, 0.0f}));
  run(10);
  EXPECT_GT(body(a).position().x, before.x);
  // Joints dropped by a recreation read as broken but are not reported to the hook.
  EXPECT_EQ(hookCalls, 0);
}

}  // namespace
