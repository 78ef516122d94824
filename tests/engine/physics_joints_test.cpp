// Joints: breaking under load, the break hook, handles outliving their joints, the wheel's
// spring and the revolute motor.

#include <algorithm>
#include <cmath>

#include "engine/physics/Units.h"
#include "physics_fixture.h"

using engine::Vec2;
using namespace physics_test;

namespace {

class PhysicsJoints : public PhysicsTest {
 public:
  // A rocket as the game builds it: a 74 × 240 body with a nose circle of 72, density 50.
  engine::ObjectPtr rocket(float x, float y, const std::string& name) {
    engine::ObjectPtr r = add(Piece{}.at(x, y).sized(74.0f, 240.0f).weighing(50.0f), name);
    auto* head = r->add(std::make_unique<Recorder>());
    head->setName("head");
    head->setDensity(50.0f);
    head->setCircle(36.0f, {0.0f, 108.0f});
    return r;
  }
  engine::ObjectPtr plank(float x, float y, const std::string& name) {
    return add(Piece{}.at(x, y).sized(240.0f, 54.0f).weighing(50.0f), name);
  }
  engine::ObjectPtr rider(float x, float y) { return add(Piece{}.at(x, y).round(164.0f).weighing(20.0f), "rider"); }

  // Full thrust along the rocket's nose, as a lit rocket pushes every fixed step.
  static void thrust(const engine::ObjectPtr& r) { body(r).applyLocalForce({0.0f, 7200.0f}, {0.0f, 30.0f}); }

  static void group(const std::vector<engine::ObjectPtr>& parts) {
    for (const auto& p : parts) recorder(p).setGroupIndex(-1);
  }
};

struct Flight {
  int thrustSteps;
  float fallSpeed;  // world units per second towards the ground, after the thrust
};

TEST_F(PhysicsJoints, ThresholdsHoldInFlightAndBreakInCrashes) {
  struct Case {
    const char* what;
    bool twoPlanks;
    float threshold;
    Flight flight;
    bool oneEnd;  // the ground lies under the left end only, so the blow bends the craft
    bool breaks;
  };
  // Peak loads measured at 1 kN a unit under flight gravity: a rocket's weld lands flat at
  // 150 u/s with about 5, at 700 u/s with 20 and at 1500 u/s with 41; the weld between two
  // planks lands flat at 300 u/s with 15 and at 1500 u/s with 70.
  const Case cases[] = {
      {"two rockets lift a plank and its rider for 3 s", false, 20.4f, {180, 0.0f}, false, false},
      {"two rockets push two planks for 3 s", true, 40.0f, {180, 0.0f}, false, false},
      {"a soft landing at 150 u/s", false, 20.4f, {0, 150.0f}, false, false},
      {"a crash at 1500 u/s", false, 20.4f, {0, 1500.0f}, false, true},
      {"two planks landing flat at 300 u/s", true, 40.0f, {0, 300.0f}, false, false},
      {"planks striking with one end at 1500 u/s", true, 40.0f, {0, 1500.0f}, true, true},
      {"an unbreakable weld in a crash at 3000 u/s", false, 0.0f, {0, 3000.0f}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    physics.setGravity({0.0f, -1.0f});
    // A landing starts with the rockets' tails just clear of the ground, so that it comes at
    // the speed given; a flight starts high up.
    const float base = c.flight.fallSpeed > 0.0f ? 265.0f : 5000.0f;
    engine::ObjectPtr ground = c.oneEnd ? add(Piece{}.at(-260.0f, -50.0f).sized(100.0f, 100.0f).fixed(), "ground")
                                        : add(Piece{}.at(0.0f, -50.0f).sized(4000.0f, 100.0f).fixed(), "ground");
    // One plank with a rocket under each end, or two planks end to end with a rocket under
    // each; the rider sits on top.
    const float spread = c.twoPlanks ? 110.0f : 80.0f;
    engine::ObjectPtr p1 = plank(c.twoPlanks ? -110.0f : 0.0f, base, "p1");
    engine::ObjectPtr left = rocket(-spread, base - 140.0f, "left");
    engine::ObjectPtr right = rocket(spread, base - 140.0f, "right");
    std::vector<engine::ObjectPtr> parts{p1, left, right};
    std::vector<std::unique_ptr<engine::Joint>> joints;
    engine::ObjectPtr p2;
    if (c.twoPlanks) {
      p2 = plank(110.0f, base, "p2");
      parts.push_back(p2);
      joints.push_back(weld(p1, p2, c.threshold));
      joints.push_back(weld(left, p1, c.threshold));
      joints.push_back(weld(right, p2, c.threshold));
    } else {
      joints.push_back(weld(left, p1, c.threshold));
      joints.push_back(weld(right, p1, c.threshold));
    }
    group(parts);
    engine::ObjectPtr hero = rider(0.0f, base + 112.0f);
    int brokenReported = 0;
    physics.jointBreakHook = [&](int n) { brokenReported += n; };
    for (const auto& p : parts) body(p).setVelocity({0.0f, -c.flight.fallSpeed});
    float peak = 0.0f;
    for (int i = 0; i < c.flight.thrustSteps; ++i) {
      thrust(left);
      thrust(right);
      physics.step(kStep);
      for (const auto& j : joints) peak = std::max(peak, j->load());
    }
    if (c.flight.thrustSteps > 0) {
      EXPECT_GT(body(p1).position().y, base + 400.0f);  // it flew
      EXPECT_GT(peak, 0.2f);                            // and the joints carried it
    }
    run(120);
    const auto broken = std::count_if(joints.begin(), joints.end(), [](const auto& j) { return j->isBroken(); });
    EXPECT_EQ(broken > 0, c.breaks) << "peak load in flight " << peak;
    // The first joint is the plank-to-plank weld, or the left rocket's.
    EXPECT_EQ(joints.front()->isBroken(), c.breaks);
    EXPECT_EQ(brokenReported, broken);
    joints.clear();
    for (const auto& p : parts) root->removeChild(p.get());
    root->removeChild(hero.get());
    root->removeChild(ground.get());
  }
}

TEST_F(PhysicsJoints, HookGetsTheCountOnceForAllJointsBrokenInAStep) {
  physics.setGravity({0.0f, -1.0f});
  engine::ObjectPtr anchor = add(Piece{}.fixed(), "anchor");
  std::vector<engine::ObjectPtr> hanging;
  std::vector<std::unique_ptr<engine::Joint>> joints;
  for (int i = 0; i < 3; ++i) {
    hanging.push_back(add(Piece{}.at(200.0f * static_cast<float>(i + 1), 0.0f), "hanging"));
    joints.push_back(weld(anchor, hanging.back(), 0.001f));
  }
  // A fourth that holds.
  hanging.push_back(add(Piece{}.at(0.0f, -200.0f), "held"));
  joints.push_back(weld(anchor, hanging.back(), 1000.0f));
  std::vector<int> calls;
  physics.jointBreakHook = [&](int n) { calls.push_back(n); };
  run(60);
  EXPECT_EQ(calls, std::vector<int>{3});
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(joints[i]->isBroken());
  EXPECT_FALSE(joints[3]->isBroken());
  EXPECT_GT(joints[3]->load(), 0.0f);
  // Broken joints let go: the first falls, the held one stays.
  EXPECT_LT(body(hanging[0]).position().y, -100.0f);
  EXPECT_NEAR(body(hanging[3]).position().y, -200.0f, 1.0f);
}

TEST_F(PhysicsJoints, HandlesOutliveTheirJoints) {
  struct Case {
    const char* what;
    std::function<void(PhysicsJoints&, engine::ObjectPtr& a, std::unique_ptr<engine::Joint>&)> end;
  };
  const Case cases[] = {
      {"a body leaves the scene", [](PhysicsJoints& t, engine::ObjectPtr& a, auto&) { t.root->removeChild(a.get()); }},
      {"a body is freed",
       [](PhysicsJoints& t, engine::ObjectPtr& a, auto&) {
         t.root->removeChild(a.get());
         a.reset();
       }},
      {"the joint is destroyed", [](PhysicsJoints&, engine::ObjectPtr&, auto& j) { j->destroy(); }},
      {"the world is recreated", [](PhysicsJoints& t, engine::ObjectPtr&, auto&) { t.physics.recreate(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::ObjectPtr a = add(Piece{}, "a");
    engine::ObjectPtr b = add(Piece{}.at(100.0f, 0.0f), "b");
    std::unique_ptr<engine::Joint> joint = weld(a, b, 10.0f);
    ASSERT_FALSE(joint->isBroken());
    c.end(*this, a, joint);
    EXPECT_TRUE(joint->isBroken());
    joint->destroy();  // again: nothing
    run(2);
    EXPECT_EQ(joint->translation(), 0.0f);
    joint.reset();
    if (a) root->removeChild(a.get());
    root->removeChild(b.get());
  }
}

// Two bodies of a world of their own, in the scene, joined by a weld.
struct OwnWorld {
  std::unique_ptr<engine::Physics> world = std::make_unique<engine::Physics>();
  engine::ObjectPtr a, b;
  std::unique_ptr<engine::Joint> joint;
};

OwnWorld weldedPairInOwnWorld(const engine::ObjectPtr& root) {
  OwnWorld w;
  for (engine::ObjectPtr* o : {&w.a, &w.b}) {
    *o = engine::SceneObject::create(o == &w.a ? "a" : "b");
    (*o)->add(std::make_unique<Recorder>());
    (*o)->add(std::make_unique<engine::RigidBody>(*w.world));
    root->addChild(*o);
    (*o)->enterScene();
  }
  engine::JointDef def;
  def.bodyA = w.a->get<engine::RigidBody>();
  def.bodyB = w.b->get<engine::RigidBody>();
  w.joint = w.world->createJoint(def);
  return w;
}

TEST_F(PhysicsJoints, HandleMayOutliveTheWorld) {
  OwnWorld w = weldedPairInOwnWorld(root);
  w.world.reset();
  EXPECT_TRUE(w.joint->isBroken());
  EXPECT_FALSE(body(w.a).inWorld());
  w.joint.reset();
  root->removeChild(w.a.get());  // leaving without a world is harmless
}

TEST_F(PhysicsJoints, BodiesAndJointsThatLeftTheWorldMayOutliveIt) {
  OwnWorld w = weldedPairInOwnWorld(root);
  w.joint->destroy();
  root->removeChild(w.a.get());  // out of the world, still referring to it
  w.world.reset();
  w.joint.reset();
  w.a.reset();  // the body's destructor must not reach the world that is gone
  root->removeChild(w.b.get());
}

TEST_F(PhysicsJoints, JointOnABodyOutsideTheWorldIsBrokenAtOnce) {
  engine::ObjectPtr a = add(Piece{}, "a");
  engine::ObjectPtr loose = engine::SceneObject::create("loose");
  loose->add(std::make_unique<engine::RigidBody>(physics));
  engine::JointDef def;
  def.bodyA = &body(a);
  def.bodyB = &body(loose);
  EXPECT_TRUE(physics.createJoint(def)->isBroken());
}

TEST_F(PhysicsJoints, WheelSpringSagsByItsFrequency) {
  // Static sag of a spring of frequency f under gravity g: g / (2πf)².
  physics.setGravity({0.0f, -1.0f});
  struct Case {
    float hz;
    float expectedSag;  // world units
  };
  const float metre = engine::kUnitsPerMetre;
  for (const Case c : {Case{1.0f, 0.2485f * metre}, Case{2.0f, 0.0621f * metre}}) {
    SCOPED_TRACE(c.hz);
    engine::ObjectPtr frame = add(Piece{}.at(0.0f, 300.0f).fixed(), "frame");
    engine::ObjectPtr wheel = add(Piece{}.round(128.0f), "wheel");
    engine::JointDef def;
    def.kind = engine::JointKind::wheel;
    def.bodyA = &body(frame);
    def.bodyB = &body(wheel);
    def.anchor = {0.0f, 0.0f};
    def.axis = {0.0f, 2.0f};  // normalised by the joint
    def.frequencyHz = c.hz;
    def.dampingRatio = 0.7f;
    recorder(wheel).setGroupIndex(-1);
    recorder(frame).setGroupIndex(-1);
    std::unique_ptr<engine::Joint> joint = physics.createJoint(def);
    run(300);
    EXPECT_NEAR(joint->translation(), -c.expectedSag, c.expectedSag * 0.05f);
    EXPECT_NEAR(body(wheel).position().y, -c.expectedSag, c.expectedSag * 0.05f);
    EXPECT_NEAR(body(wheel).position().x, 0.0f, 0.1f);
    joint.reset();
    root->removeChild(frame.get());
    root->removeChild(wheel.get());
  }
}

TEST_F(PhysicsJoints, MotorsTurnRevoluteAndWheelJoints) {
  physics.setGravity({0.0f, 0.0f});
  for (const auto kind : {engine::JointKind::revolute, engine::JointKind::wheel}) {
    engine::ObjectPtr frame = add(Piece{}.fixed(), "frame");
    engine::ObjectPtr wheel = add(Piece{}.round(128.0f), "wheel");
    engine::JointDef def;
    def.kind = kind;
    def.bodyA = &body(frame);
    def.bodyB = &body(wheel);
    def.frequencyHz = 4.0f;
    def.dampingRatio = 0.7f;
    std::unique_ptr<engine::Joint> joint = physics.createJoint(def);
    recorder(wheel).setGroupIndex(-1);
    recorder(frame).setGroupIndex(-1);
    joint->setMotor(true, 3.0f, 1000.0f);
    run(30);
    EXPECT_NEAR(body(wheel).angularVelocity(), 3.0f, 1e-2f);
    if (kind == engine::JointKind::revolute) {
      EXPECT_NEAR(joint->angle(), 1.5f, 0.1f);
    }
    joint->setMotor(false, 0.0f, 0.0f);
    joint.reset();
    root->removeChild(frame.get());
    root->removeChild(wheel.get());
  }
}

}  // namespace
