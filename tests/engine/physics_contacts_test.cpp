// Contacts: filtering, the four collider notifications, the global post-solve hook, and world
// changes asked for from inside them.

#include <set>

#include "physics_fixture.h"

using engine::Vec2;
using namespace physics_test;

namespace {

class PhysicsContacts : public PhysicsTest {
 public:
  PhysicsContacts() { physics.setGravity({0.0f, -1.0f}); }
  // A static ground whose top is at y = 0 and a box resting just above it.
  engine::ObjectPtr ground() { return add(Piece{}.at(0.0f, -50.0f).sized(2000.0f, 100.0f).fixed(), "ground"); }
  // A Piece is 100 units high unless sized, so at the default height its bottom starts 10 above
  // the ground, and it comes to rest with its centre at 50.
  engine::ObjectPtr dropped(float height = 60.0f) { return add(Piece{}.at(0.0f, height), "dropped"); }
};

TEST_F(PhysicsContacts, FiltersDecideWhoMeets) {
  struct Side {
    int category, mask, group;
  };
  struct Case {
    const char* what;
    Side a, b;
    bool meet;
  };
  // Two colliders in the same group other than 0 meet if it is positive and pass if it is
  // negative, whatever the masks. Otherwise each mask must hold the other's category bit: 255 &
  // ~16 is 239, which lacks 16, and 254 lacks 1.
  const Case cases[] = {
      {"categories in each other's masks", {1, 255, 0}, {16, 255, 0}, true},
      {"one mask leaves the other's category out", {1, 255 & ~16, 0}, {16, 255, 0}, false},
      {"the other mask leaves it out", {1, 255, 0}, {16, 254, 0}, false},
      {"shared negative group never meets", {1, 255, -1}, {1, 255, -1}, false},
      {"different negative groups fall back to masks", {1, 255, -1}, {1, 255, -2}, true},
      {"shared positive group meets despite masks", {1, 0, 3}, {2, 0, 3}, true},
      {"group 0 is no group", {1, 0, 0}, {1, 0, 0}, false},
  };
  physics.setGravity({0.0f, 0.0f});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::ObjectPtr a = add(Piece{}, "a");
    engine::ObjectPtr b = add(Piece{}.at(50.0f, 0.0f), "b");
    for (auto [object, side] : {std::pair{a, c.a}, std::pair{b, c.b}}) {
      recorder(object).setCategoryBits(side.category);
      recorder(object).setMaskBits(side.mask);
      recorder(object).setGroupIndex(side.group);
    }
    // The boxes overlap from the start and there is no gravity, so the filters alone decide
    // whether these steps report an enter.
    run(2);
    EXPECT_EQ(recorder(a).enters > 0, c.meet);
    EXPECT_EQ(recorder(b).enters > 0, c.meet);
    root->removeChild(a.get());
    root->removeChild(b.get());
  }
}

TEST_F(PhysicsContacts, GroupChangeTakesEffectOnLiveColliders) {
  // Welded parts pass through each other once put in group -1, and meet again after unwelding.
  physics.setGravity({0.0f, 0.0f});
  engine::ObjectPtr a = add(Piece{}, "a");
  engine::ObjectPtr b = add(Piece{}.at(50.0f, 0.0f), "b");
  recorder(a).setGroupIndex(-1);
  recorder(b).setGroupIndex(-1);
  run(2);
  EXPECT_EQ(recorder(a).enters, 0);
  // Changing one side is enough: groups 0 and -1 differ, so the masks decide. The boxes have
  // overlapped and stood still until now, so the enter can only come from looking at the pair
  // again.
  recorder(a).setGroupIndex(0);
  run(2);
  EXPECT_EQ(recorder(a).enters, 1);
}

TEST_F(PhysicsContacts, PreSolveAnswerDecidesWhetherBodiesPass) {
  for (const bool answer : {true, false}) {
    SCOPED_TRACE(answer);
    engine::ObjectPtr floor = ground();
    engine::ObjectPtr box = dropped();
    // Only the box's answer changes. The floor's recorder keeps its own, so one false is enough to
    // let the bodies pass.
    recorder(box).answer = answer;
    run(120);
    EXPECT_GT(recorder(box).preSolves, 0);
    EXPECT_GT(recorder(floor).preSolves, 0);  // both sides are asked
    if (answer)
      EXPECT_NEAR(body(box).position().y, 50.0f, 2.0f);  // resting on top
    else
      EXPECT_LT(body(box).position().y, -500.0f);  // fell through
    // A contact that is let through is not solved, so no impulse is reported for it.
    EXPECT_EQ(recorder(box).postSolves > 0, answer);
    root->removeChild(box.get());
    root->removeChild(floor.get());
  }
}

TEST_F(PhysicsContacts, PreSolveMayPushTheOtherBody) {
  // Clouds let bodies through and brake them from their pre-solve.
  engine::ObjectPtr cloud = add(Piece{}.sized(400.0f, 400.0f).fixed(), "cloud");
  recorder(cloud).setCategoryBits(2);
  recorder(cloud).onPreSolve = [](const engine::ContactInfo& info) {
    engine::RigidBody* other = info.other->body();
    const Vec2 v = other->velocity();
    // The force points against the motion and grows with the speed. It is applied in the middle of
    // a step, and the false that follows still lets the box through the cloud.
    other->applyForceToCenter(v * -0.01f);
    return false;
  };
  physics.setGravity({0.0f, 0.0f});
  engine::ObjectPtr box = add(Piece{}.at(-300.0f, 0.0f), "box");
  body(box).setVelocity({1000.0f, 0.0f});
  run(60);
  // The cloud ends at x = 200 and the box is 50 from centre to edge, so beyond 300 it has left the
  // cloud.
  EXPECT_GT(body(box).position().x, 300.0f);  // through
  EXPECT_LT(body(box).velocity().x, 1000.0f);  // and braked
}

TEST_F(PhysicsContacts, PostSolveRelaysImpulseAndHookGetsBothColliders) {
  engine::ObjectPtr floor = ground();
  engine::ObjectPtr box = add(Piece{}.at(0.0f, 200.0f), "dropped");
  body(box).setVelocity({0.0f, -500.0f});
  std::vector<std::pair<engine::Collider*, engine::Collider*>> hookPairs;
  std::vector<engine::ContactInfo> hookInfos;
  // The hook is called once for a solved contact with both colliders, beside the separate
  // notification each collider gets for its own side.
  physics.postSolveHook = [&](engine::Collider& a, engine::Collider& b, const engine::ContactInfo& info) {
    hookPairs.emplace_back(&a, &b);
    hookInfos.push_back(info);
  };
  float firstImpulse = 0.0f;
  recorder(box).onPostSolve = [&](const engine::ContactInfo& info) {
    // Keeps the landing only; later impulses merely carry the resting box.
    if (firstImpulse == 0.0f) firstImpulse = info.normalImpulse;
  };
  run(60);

  ASSERT_GT(recorder(box).postSolves, 0);
  EXPECT_EQ(recorder(floor).postSolves, recorder(box).postSolves);
  // The landing at 500+ u/s takes an impulse of about its mass times its speed in m/s, reported
  // in the game's impulse unit.
  const float momentum = body(box).mass() * 500.0f / engine::kUnitsPerMetre / engine::kNewtonSecondsPerImpulse;
  // Stopping dead takes one times the momentum and a full bounce two, which sets the upper bound;
  // the lower one leaves room for the solver.
  EXPECT_GT(firstImpulse, 0.8f * momentum);
  EXPECT_LT(firstImpulse, 2.0f * momentum);
  // Seen from each side: the other collider, the normal pointing towards it.
  EXPECT_EQ(recorder(box).lastPost.other, &recorder(floor));
  EXPECT_NEAR(recorder(box).lastPost.normal.y, -1.0f, 1e-3f);
  EXPECT_EQ(recorder(floor).lastPost.other, &recorder(box));
  EXPECT_NEAR(recorder(floor).lastPost.normal.y, 1.0f, 1e-3f);
  // A box lying flat touches with the two corners of its lower face, both at the ground's top, y =
  // 0.
  EXPECT_EQ(recorder(box).lastPost.pointCount, 2);
  EXPECT_NEAR(recorder(box).lastPost.points[0].y, 0.0f, 2.0f);  // world units

  ASSERT_EQ(hookPairs.size(), static_cast<std::size_t>(recorder(box).postSolves));
  // A set, because the test leaves open which collider comes first; the info is told from the
  // first one's side, so its other is the second.
  const std::set<engine::Collider*> pair{hookPairs[0].first, hookPairs[0].second};
  EXPECT_EQ(pair, (std::set<engine::Collider*>{&recorder(box), &recorder(floor)}));
  EXPECT_EQ(hookInfos[0].other, hookPairs[0].second);
}

TEST_F(PhysicsContacts, EnterAndLeaveComeInPairs) {
  engine::ObjectPtr floor = ground();
  engine::ObjectPtr box = dropped();
  run(30);
  EXPECT_EQ(recorder(box).enters, 1);
  EXPECT_EQ(recorder(floor).enters, 1);
  EXPECT_EQ(recorder(box).lastOther, &recorder(floor));
  body(box).setVelocity({0.0f, 2000.0f});
  run(5);
  EXPECT_EQ(recorder(box).leaves, 1);
  EXPECT_EQ(recorder(floor).leaves, 1);
  EXPECT_EQ(recorder(floor).lastLeaveOther, &recorder(box));
}

TEST_F(PhysicsContacts, ContactOfALeavingBodyEndsForTheOtherOnly) {
  engine::ObjectPtr floor = ground();
  engine::ObjectPtr box = dropped();
  run(30);
  ASSERT_EQ(recorder(floor).enters, 1);
  root->removeChild(box.get());
  // Outside a step the leave is heard at once. The floor gets null in place of the collider that
  // is going, and the box itself hears nothing.
  EXPECT_EQ(recorder(floor).leaves, 1);
  EXPECT_EQ(recorder(floor).lastLeaveOther, nullptr);
  EXPECT_EQ(recorder(box).leaves, 0);
  EXPECT_EQ(physics.bodyCount(), 1u);
}

TEST_F(PhysicsContacts, SensorsReportButDoNotPush) {
  engine::ObjectPtr floor = ground();
  recorder(floor).setSensor(true);
  engine::ObjectPtr box = dropped();
  run(60);
  EXPECT_EQ(recorder(box).enters, 1);
  EXPECT_EQ(recorder(box).preSolves, 0);
  EXPECT_LT(body(box).position().y, -2.0f * engine::kUnitsPerMetre);
}

// World changes made from inside a notification wait for the step to end.
TEST_F(PhysicsContacts, WorldChangesInsideCallbacksAreDeferred) {
  struct Case {
    const char* what;
    // The handles go by reference so that a case may drop them. act runs inside the box's first
    // enter and check after the steps, when box may be empty.
    std::function<void(PhysicsContacts&, engine::ObjectPtr& box, engine::ObjectPtr& floor)> act;
    std::function<void(PhysicsContacts&, engine::ObjectPtr& box, engine::ObjectPtr& floor)> check;
  };
  std::unique_ptr<engine::Joint> joint;
  engine::ObjectPtr spawned;
  const Case cases[] = {
      {"the struck body leaves the scene",
       [](PhysicsContacts& t, engine::ObjectPtr& box, engine::ObjectPtr&) { t.root->removeChild(box.get()); },
       [](PhysicsContacts& t, engine::ObjectPtr& box, engine::ObjectPtr&) {
         EXPECT_FALSE(box->inScene());
         EXPECT_EQ(t.physics.bodyCount(), 1u);
       }},
      {"the struck body is dropped altogether",
       [](PhysicsContacts& t, engine::ObjectPtr& box, engine::ObjectPtr&) {
         t.root->removeChild(box.get());
         box.reset();  // the collider being told is freed here
       },
       [](PhysicsContacts& t, engine::ObjectPtr&, engine::ObjectPtr&) { EXPECT_EQ(t.physics.bodyCount(), 1u); }},
      {"a new body is spawned",
       [&spawned](PhysicsContacts& t, engine::ObjectPtr&, engine::ObjectPtr&) {
         spawned = t.add(Piece{}.at(500.0f, 500.0f), "spawned");
         EXPECT_FALSE(body(spawned).inWorld());
       },
       [&spawned](PhysicsContacts& t, engine::ObjectPtr&, engine::ObjectPtr&) {
         EXPECT_TRUE(body(spawned).inWorld());
         EXPECT_TRUE(recorder(spawned).inWorld());
         EXPECT_EQ(t.physics.bodyCount(), 3u);
       }},
      {"a body is spawned and gone again before the step ends",
       [](PhysicsContacts& t, engine::ObjectPtr&, engine::ObjectPtr&) {
         // Joining and leaving fall in the same step, so the two cancel out and only floor and box
         // are counted.
         engine::ObjectPtr brief = t.add(Piece{}.at(500.0f, 500.0f), "brief");
         t.root->removeChild(brief.get());
       },
       [](PhysicsContacts& t, engine::ObjectPtr&, engine::ObjectPtr&) { EXPECT_EQ(t.physics.bodyCount(), 2u); }},
      {"the bodies are welded",
       [&joint](PhysicsContacts& t, engine::ObjectPtr& box, engine::ObjectPtr& floor) {
         // The joint already counts as whole inside the callback, before the step has ended;
         // afterwards its anchors must lie within one unit, compared squared.
         joint = t.weld(box, floor, 0.0f);
         EXPECT_FALSE(joint->isBroken());
       },
       [&joint](PhysicsContacts&, engine::ObjectPtr&, engine::ObjectPtr&) {
         EXPECT_FALSE(joint->isBroken());
         const Vec2 gap = joint->anchorA() - joint->anchorB();
         EXPECT_LT(gap.x * gap.x + gap.y * gap.y, 1.0f);
       }},
      {"a body is teleported and made static",
       [](PhysicsContacts&, engine::ObjectPtr& box, engine::ObjectPtr&) {
         // Being static afterwards keeps gravity in the remaining steps from moving the body, so
         // its place can be compared exactly.
         body(box).setTransform({1000.0f, 1000.0f}, 1.0f);
         body(box).setDynamic(false);
       },
       [](PhysicsContacts&, engine::ObjectPtr& box, engine::ObjectPtr&) {
         EXPECT_EQ(body(box).position(), (Vec2{1000.0f, 1000.0f}));
         EXPECT_FLOAT_EQ(box->worldAngle(), 1.0f);
         EXPECT_FALSE(body(box).dynamic());
         EXPECT_EQ(body(box).mass(), 0.0f);
       }},
      {"a collider changes shape and density",
       [](PhysicsContacts&, engine::ObjectPtr& box, engine::ObjectPtr&) {
         recorder(box).setCircle(100.0f);
         recorder(box).setDensity(2.0f);
       },
       [](PhysicsContacts&, engine::ObjectPtr& box, engine::ObjectPtr&) {
         EXPECT_TRUE(recorder(box).inWorld());
         EXPECT_NEAR(body(box).mass(), 2.0f * 3.14159265f * squareMetres(100.0f * 100.0f), 1e-3f);
       }},
      {"the other collider leaves its object's scene",
       [](PhysicsContacts& t, engine::ObjectPtr&, engine::ObjectPtr& floor) { t.root->removeChild(floor.get()); },
       [](PhysicsContacts& t, engine::ObjectPtr& box, engine::ObjectPtr&) {
         EXPECT_EQ(t.physics.bodyCount(), 1u);
         EXPECT_TRUE(body(box).inWorld());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::ObjectPtr floor = ground();
    // At 52 the box starts 2 units above the ground and lands within the ten steps.
    engine::ObjectPtr box = dropped(52.0f);
    bool acted = false;
    recorder(box).onEnter = [&](const engine::ContactInfo&) {
      // Changes such as a new shape may bring further enters; only the first one acts.
      if (acted) return;
      acted = true;
      EXPECT_TRUE(physics.inCallback());
      c.act(*this, box, floor);
    };
    run(10);
    ASSERT_TRUE(acted);
    c.check(*this, box, floor);
    // The joint goes before the bodies it ties. A case may have dropped the box or taken box or
    // floor out of the tree, so box is checked for null and removeChild() also meets objects that
    // are no longer children.
    joint.reset();
    if (spawned) root->removeChild(spawned.get());
    spawned.reset();
    if (box) root->removeChild(box.get());
    root->removeChild(floor.get());
    EXPECT_EQ(physics.bodyCount(), 0u);
  }
}

TEST_F(PhysicsContacts, LeavesHeardWhileClearingUpMayRemoveMore) {
  // Removing a body ends its contacts after the step; what the leave hooks then remove must
  // wait its turn too, however it hangs together.
  engine::ObjectPtr floor = ground();
  engine::ObjectPtr box = dropped(52.0f);
  // Boxes 100 wide at -300, 0 and 300 touch the floor but not each other, which gives the three
  // enters.
  engine::ObjectPtr third = add(Piece{}.at(300.0f, 52.0f), "third");
  engine::ObjectPtr fourth = add(Piece{}.at(-300.0f, 52.0f), "fourth");
  std::unique_ptr<engine::Joint> joint = weld(third, fourth, 0.0f);
  run(10);
  ASSERT_EQ(recorder(floor).enters, 3);
  bool removed = false;
  // Post-solve comes in the middle of the step, so the box goes only once that has ended; the
  // floor's leave hook below is then called from the clearing up.
  recorder(box).onPostSolve = [&](const engine::ContactInfo&) {
    if (removed) return;
    removed = true;
    root->removeChild(box.get());
  };
  recorder(floor).onLeave = [&](const engine::ContactInfo&) {
    // The hook runs three times, for box, third and fourth. The first call takes the other two
    // out, so the calls for those stop here.
    if (!third->inScene()) return;
    // The flag still holds during the clearing up, so the changes below have to wait like those
    // made in the step.
    EXPECT_TRUE(physics.inCallback());
    joint->destroy();
    // A new shape asked for just before the removal must not bring the collider back.
    recorder(third).setBox({50.0f, 50.0f});
    root->removeChild(third.get());
    root->removeChild(fourth.get());
  };
  run(2);
  EXPECT_EQ(recorder(floor).leaves, 3);
  EXPECT_TRUE(joint->isBroken());
  EXPECT_EQ(physics.bodyCount(), 1u);
  EXPECT_FALSE(physics.inCallback());
}

}  // namespace
