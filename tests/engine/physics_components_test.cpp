// Bodies and colliders as scene components: description members, how colliders find their
// body, where child colliders sit, and the overlap test.

#include <cmath>
#include <numbers>

#include "engine/physics/RegisterPhysics.h"
#include "engine/scene/ComponentRegistry.h"
#include "physics_fixture.h"

using engine::Vec2;
using namespace physics_test;

namespace {

class PhysicsComponents : public PhysicsTest {
 public:
  // A small static probe box: overlaps tells where a collider really is.
  bool probeTouches(const engine::RigidBody& body, Vec2 at) {
    // The probe reaches 2 units to each side of the point. overlaps() answers without a step, so
    // asking moves nothing, and the probe leaves again before the return so that it does not count
    // in physics.bodyCount().
    engine::ObjectPtr probe = add(Piece{}.at(at.x, at.y).sized(4.0f, 4.0f).fixed(), "probe");
    const bool touching = body.overlaps(*probe->get<engine::RigidBody>());
    root->removeChild(probe.get());
    return touching;
  }
};

TEST_F(PhysicsComponents, DescriptionMembersSetTheComponents) {
  engine::ComponentRegistry registry;
  engine::registerPhysicsComponents(registry);
  std::unique_ptr<engine::Component> made = registry.create("Collider2D");
  ASSERT_NE(made, nullptr);
  // The cast is to a reference, so a component of another type would throw here instead of giving
  // null.
  auto& collider = dynamic_cast<engine::Collider&>(*made);
  struct Setting {
    const char* member;
    engine::Value value;
  };
  const Setting settings[] = {
      {"name", std::string("head")},
      {"shape", std::string("circle")},
      {"radius", 36.0},
      {"offset", Vec2{0.0f, 108.0f}},
      {"density", 50.0},
      {"friction", 0.5},
      {"restitution", 0.25},
      {"sensor", true},
      {"categoryBits", 64.0},
      {"maskBits", 255.0},
      {"groupIndex", -1.0},
  };
  // Numbers go in as doubles whatever the member holds: 64.0 must come back as the integer 64 and
  // -1.0 as -1.
  for (const Setting& s : settings) EXPECT_TRUE(registry.set(collider, s.member, s.value)) << s.member;
  EXPECT_EQ(collider.name(), "head");
  EXPECT_TRUE(collider.isCircle());
  EXPECT_FLOAT_EQ(collider.radius(), 36.0f);
  EXPECT_EQ(collider.offset(), (Vec2{0.0f, 108.0f}));
  EXPECT_FLOAT_EQ(collider.density(), 50.0f);
  EXPECT_FLOAT_EQ(collider.friction(), 0.5f);
  EXPECT_FLOAT_EQ(collider.restitution(), 0.25f);
  EXPECT_TRUE(collider.sensor());
  EXPECT_EQ(collider.categoryBits(), 64);
  EXPECT_EQ(collider.maskBits(), 255);
  EXPECT_EQ(collider.groupIndex(), -1);

  std::unique_ptr<engine::Component> madeBody = registry.create("RigidBody");
  ASSERT_NE(madeBody, nullptr);
  auto& b = dynamic_cast<engine::RigidBody&>(*madeBody);
  for (const Setting& s : {Setting{"dynamic", false}, Setting{"bullet", true}, Setting{"fixedRotation", true},
                           Setting{"linearDamping", 0.05}, Setting{"angularDamping", 0.2}, Setting{"gravityScale", 0.5}})
    EXPECT_TRUE(registry.set(b, s.member, s.value)) << s.member;
  EXPECT_FALSE(b.dynamic());
  EXPECT_TRUE(b.bullet());
  EXPECT_TRUE(b.fixedRotation());
  EXPECT_FLOAT_EQ(b.linearDamping(), 0.05f);
  EXPECT_FLOAT_EQ(b.angularDamping(), 0.2f);
  EXPECT_FLOAT_EQ(b.gravityScale(), 0.5f);
  // A number is refused for a yes-or-no member rather than converted.
  EXPECT_FALSE(registry.set(b, "dynamic", 1.0));  // wrong type
}

TEST_F(PhysicsComponents, CollidersJoinTheirBodyInAnyOrder) {
  struct Case {
    const char* what;
    bool colliderFirst;
    bool addedWhileInScene;
  };
  const Case cases[] = {
      {"collider added before the body", true, false},
      {"body added before the collider", false, false},
      {"collider added to an object already in the scene", false, true},
      {"body added to an object already in the scene", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::ObjectPtr object = engine::SceneObject::create("part");
    root->addChild(object);
    if (c.addedWhileInScene) object->enterScene();
    engine::Collider* collider = nullptr;
    engine::RigidBody* b = nullptr;
    for (int i = 0; i < 2; ++i) {
      // With colliderFirst, i = 0 adds the collider and i = 1 the body; otherwise the two swap.
      if ((i == 0) == c.colliderFirst)
        collider = object->add(std::make_unique<engine::Collider>());
      else
        b = object->add(std::make_unique<engine::RigidBody>(physics));
    }
    if (!c.addedWhileInScene) object->enterScene();
    EXPECT_TRUE(b->inWorld());
    EXPECT_TRUE(collider->inWorld());
    EXPECT_EQ(collider->body(), b);
    EXPECT_EQ(b->colliders(), std::vector<engine::Collider*>{collider});
    // A collider left at its defaults weighs as a 100 x 100 box of density 1, so the right mass
    // shows that the body counted its shape exactly once.
    EXPECT_NEAR(b->mass(), squareMetres(100.0f * 100.0f), 1e-4f);
    // The handle still holds the object, so b and collider can be asked after they have left the
    // world.
    root->removeChild(object.get());
    EXPECT_FALSE(b->inWorld());
    EXPECT_FALSE(collider->inWorld());
  }
}

TEST_F(PhysicsComponents, ChildCollidersSitWhereTheChildSits) {
  // A body turned a quarter; its child 100 units along the body's x, so 100 up in the world.
  engine::ObjectPtr part = engine::SceneObject::create("part");
  part->setPosition({500.0f, 0.0f, 0.0f});
  part->setAngle(std::numbers::pi_v<float> / 2.0f);
  auto* b = part->add(std::make_unique<engine::RigidBody>(physics));
  b->setDynamic(false);
  engine::ObjectPtr child = engine::SceneObject::create("nose");
  child->setPosition({100.0f, 0.0f, 0.0f});
  auto* nose = child->add(std::make_unique<engine::Collider>());
  nose->setBox({20.0f, 20.0f}, {10.0f, 0.0f});  // the offset turns with the child
  // A grandchild with a body of its own stays out of this body.
  engine::ObjectPtr marker = engine::SceneObject::create("marker");
  // Under the quarter turn (0, -300) becomes (300, 0), which puts the marker at (800, 100), clear
  // of the probes below.
  marker->setPosition({0.0f, -300.0f, 0.0f});
  marker->add(std::make_unique<engine::Collider>())->setBox({20.0f, 20.0f});
  marker->add(std::make_unique<engine::RigidBody>(physics))->setDynamic(false);
  child->addChild(marker);
  part->addChild(child);
  root->addChild(part);
  // One enterScene() on the top object brings its children in too; the bodies of part and marker
  // make the count of two at the end.
  part->enterScene();

  EXPECT_EQ(b->colliders(), std::vector<engine::Collider*>{nose});
  EXPECT_EQ(engine::Collider::find(*child, ""), nose);
  // The child sits at (500, 100) and its offset (10, 0) turns to (0, 10), so the box is centred on
  // (500, 110). The next two points are the body's own place and where the box would be had the
  // turn been ignored.
  EXPECT_TRUE(probeTouches(*b, {500.0f, 110.0f}));
  EXPECT_FALSE(probeTouches(*b, {500.0f, 0.0f}));
  EXPECT_FALSE(probeTouches(*b, {610.0f, 0.0f}));
  EXPECT_EQ(physics.bodyCount(), 2u);
}

TEST_F(PhysicsComponents, FindsCollidersByName) {
  engine::ObjectPtr part = add();
  auto* head = part->add(std::make_unique<engine::Collider>());
  head->setName("head");
  EXPECT_EQ(engine::Collider::find(*part, "head"), head);
  // An empty name gives the collider that add() made, which was there before head.
  EXPECT_EQ(engine::Collider::find(*part, ""), &recorder(part));
  EXPECT_EQ(engine::Collider::find(*part, "tail"), nullptr);
  EXPECT_EQ(body(part).colliders().size(), 2u);
}

TEST_F(PhysicsComponents, OverlapTestUsesTheExactShapes) {
  // A 100 unit box turned by 45 degrees reaches 50√2, about 70.7, along x. With the neighbour's
  // half width of 50 the limit is 120.7: at 115 they overlap, at 125 they do not.
  const float eighth = std::numbers::pi_v<float> / 4.0f;
  struct Case {
    const char* what;
    Piece a, b;
    bool overlap;
  };
  // round(100) gives a radius of 50. The box at (90, 90) has its near corner at (40, 40), 56.6
  // from the centre: outside the circle, though the circle's bounding box covers it.
  const Case cases[] = {
      {"boxes overlapping by 10", Piece{}, Piece{}.at(90.0f, 0.0f), true},
      {"boxes 10 apart", Piece{}, Piece{}.at(110.0f, 0.0f), false},
      {"a circle reaching into a box", Piece{}.round(100.0f), Piece{}.at(95.0f, 0.0f), true},
      {"a circle beside a box's corner, inside its bounding box", Piece{}.round(100.0f),
       Piece{}.at(90.0f, 90.0f), false},
      {"a turned box whose corner reaches", Piece{}.turned(eighth), Piece{}.at(115.0f, 0.0f), true},
      {"a turned box whose corner falls short", Piece{}.turned(eighth), Piece{}.at(125.0f, 0.0f), false},
      {"static and dynamic alike", Piece{}.fixed(), Piece{}.at(50.0f, 50.0f).fixed(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::ObjectPtr a = add(c.a, "a");
    engine::ObjectPtr b = add(c.b, "b");
    // Asked from both sides, since the answer must not depend on which body is given first.
    EXPECT_EQ(body(a).overlaps(body(b)), c.overlap);
    EXPECT_EQ(body(b).overlaps(body(a)), c.overlap);
    root->removeChild(a.get());
    EXPECT_FALSE(body(a).overlaps(body(b)));  // out of the world
    root->removeChild(b.get());
  }
}

TEST_F(PhysicsComponents, ShapeDataErrorsAreSurvived) {
  struct Case {
    const char* what;
    Vec2 size;
    float expectedMass;
  };
  const Case cases[] = {
      {"negative sizes count as their magnitude", {300.0f, -12.5f}, squareMetres(300.0f * 12.5f)},
      {"a box without area is grown to a unit", {0.0f, 0.0f}, squareMetres(1.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::ObjectPtr part = add(Piece{}.sized(c.size.x, c.size.y));
    EXPECT_TRUE(recorder(part).inWorld());
    // The tolerance scales with the mass: the two areas are 3750 and 1 square units, and a fixed
    // margin fit for the first could hide an error in the second.
    EXPECT_NEAR(body(part).mass(), c.expectedMass, c.expectedMass * 1e-3f);
    root->removeChild(part.get());
  }
}

TEST_F(PhysicsComponents, ShapeChangesRebuildTheFixture) {
  engine::ObjectPtr part = add(Piece{}.sized(100.0f, 100.0f).weighing(2.0f));
  const float square = squareMetres(100.0f * 100.0f);
  EXPECT_NEAR(body(part).mass(), 2.0f * square, 1e-4f);
  // No step runs between these changes and the checks, so the mass has to follow at once. Doubling
  // the width takes it from 2 to 4 squares, and halving the density brings it back to 2.
  recorder(part).setBox({200.0f, 100.0f});
  EXPECT_NEAR(body(part).mass(), 4.0f * square, 1e-4f);
  recorder(part).setDensity(1.0f);
  EXPECT_NEAR(body(part).mass(), 2.0f * square, 1e-4f);
  // A circle of radius 50 covers π × 50² = π/4 × 100², about 0.785 of the square.
  recorder(part).setCircle(50.0f);
  EXPECT_NEAR(body(part).mass(), std::numbers::pi_v<float> * 0.25f * square, 1e-4f);
  body(part).setDynamic(false);
  EXPECT_EQ(body(part).mass(), 0.0f);
}

}  // namespace
