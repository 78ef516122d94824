// Wings and tails: the push of the air across them by angle and speed, applied to a real body
// in the fixed step, and what their load does to the structural part they are built on.

#include <cmath>

#include "engine/physics/RigidBody.h"
#include "engine/physics/Units.h"
#include "engine/render/Sprite.h"
#include "entities/gadgetlib.h"
#include "entities/gadgettail.h"
#include "entities/gadgetwing.h"
#include "wheelsprops_fixture.h"

namespace {

using entities::CGadgetWing;
using wheelsprops_test::at;
using wheelsprops_test::json;
using wheelsprops_test::PartsWorld;

// The expected forces in the table below hold for this step alone, because airForce divides by it:
// the full push of a wing of area 20 is 20 x 0.5 x 60 = 600. Another step rate needs new figures.
constexpr double kStep = 1.0 / 60.0;
constexpr float kQuarterTurn = 1.57079632679f;

// The figures show how the force comes about: the velocity is projected on the normal of the
// surface, each world component of that goes through softSign, and the result is negated and
// multiplied by area / dt, with x also scaled by xShare. At 45 degrees a fall of 1000 projects to
// (500, -500); softSign(500) is 0.12246, so y gets 20 x 60 x 0.12246 = 146.95 and x a hundredth of
// that, negative.
TEST(AirForce, ByAngleAndSpeed) {
  struct Case {
    const char* what;
    engine::Vec2 velocity;
    float angle;
    double area, xShare;
    engine::Vec2 expected;
  };
  const std::vector<Case> cases = {
      {"level wing falling at 1000 is lifted", {0, -1000}, 0.0f, 20, 0.01, {0, 277.27f}},
      {"level wing rising at 1000 is held back", {0, 1000}, 0.0f, 20, 0.01, {0, -277.27f}},
      {"level wing moving sideways gets nothing", {1000, 0}, 0.0f, 20, 0.01, {0, 0}},
      {"still air, still wing", {0, 0}, 0.3f, 20, 0.01, {0, 0}},
      {"wing turned upright pushes back a hundredth", {1000, 0}, kQuarterTurn, 20, 0.01, {-2.7727f, 0}},
      {"wing at 45 degrees falling", {0, -1000}, kQuarterTurn / 2, 20, 0.01, {-1.4695f, 146.95f}},
      {"wing saturates at area x 0.5 / dt", {0, -1e5f}, 0.0f, 20, 0.01, {0, 600}},
      {"tail falling at 1000", {0, -1000}, 0.0f, 250, 1.0, {0, 3465.9f}},
      {"tail turned upright at full strength", {1000, 0}, kQuarterTurn, 250, 1.0, {-3465.9f, 0}},
      {"tail saturates at 7500", {-1e5f, 0}, kQuarterTurn, 250, 1.0, {7500, 0}},
  };
  for (const Case& c : cases) {
    const engine::Vec2 f = CGadgetWing::airForce(c.velocity, c.angle, c.area, kStep, c.xShare);
    // The slack is 0.05 plus a thousandth of the expected value, since the table holds rounded
    // figures: about 0.33 for 277.27, but just 0.05 where no force is expected.
    EXPECT_NEAR(f.x, c.expected.x, 0.05 + std::abs(c.expected.x) * 1e-3) << c.what;
    EXPECT_NEAR(f.y, c.expected.y, 0.05 + std::abs(c.expected.y) * 1e-3) << c.what;
  }
}

// The values fit the logistic curve of v / 1000 less one half: at 1000 that is 0.7311 - 0.5 =
// 0.2311. The bound of one half is what caps the push at area x 0.5 / dt, however fast the part
// moves.
TEST(AirForce, SoftSignRunsFromMinusToPlusHalf) {
  EXPECT_DOUBLE_EQ(CGadgetWing::softSign(0.0), 0.0);
  EXPECT_NEAR(CGadgetWing::softSign(1000.0), 0.2311, 1e-4);
  EXPECT_NEAR(CGadgetWing::softSign(-1000.0), -0.2311, 1e-4);
  EXPECT_NEAR(CGadgetWing::softSign(1e7), 0.5, 1e-9);
  EXPECT_NEAR(CGadgetWing::softSign(-1e7), -0.5, 1e-9);
}

class AirParts : public PartsWorld {
 protected:
  // Hands out a copy, so a test can erase or change fields without touching the catalogue. The key
  // has to be in the catalogue, as the lookup's result is used at once.
  static json entryRecord(const char* key, float x) {
    json r = entities::findGadgetDef(entities::gadgetlib(), key)->record();
    r["position"] = at(x, 0);
    return r;
  }
  // Velocity after one fixed step of the part's own update, without gravity.
  static engine::Vec2 afterOneStep(entities::CGadget& part, engine::Vec2 start, engine::Engine& e) {
    // The velocity goes in first because the push is worked out from it. The update then leaves a
    // force on the body, and the physics step turns that into a new velocity.
    part.body->setVelocity(start);
    part.doUpdateFixedOperation()->doUpdateFixed(kStep);
    e.physics().step(static_cast<float>(kStep));
    return part.body->velocity();
  }
};

TEST_F(AirParts, WingLoadDampsItsTurnAndSizesItsPicture) {
  const auto wing = make(entryRecord("wing_01", 0));
  ASSERT_NE(wing->doUpdateFixedOperation(), nullptr);
  EXPECT_EQ(wing->doUIOperation(), nullptr) << "a wing has no button";
  EXPECT_EQ(wing->getName(), "CGadgetWing");
  EXPECT_FLOAT_EQ(wing->body->angularDamping(), 1.0f);
  EXPECT_FLOAT_EQ(wing->body->linearDamping(), 0.01f);
  EXPECT_EQ(wing->sprite->size, (engine::Vec2{256, 128}));
  EXPECT_EQ(wing->collider->size(), (engine::Vec2{204, 48})) << "the collider keeps the record's size";
  EXPECT_EQ(wing->getProperty("area"), 20.0);
  EXPECT_EQ(wing->getPropertyAsString("area"), "20.0000");
  EXPECT_EQ(wing->getProperties().size(), 4u) << "area, angleMin, angleMax, then the base's class";
}

TEST_F(AirParts, WingWithoutPictureStillLoads) {
  json r = entryRecord("wing_01", 0);
  r.erase("shader");
  const auto wing = make(r);
  EXPECT_EQ(wing->sprite, nullptr);
  // Shows that loading ran on past the missing picture and still set up the body.
  EXPECT_FLOAT_EQ(wing->body->angularDamping(), 1.0f);
}

TEST_F(AirParts, WingAndTailNeedAnArea) {
  for (const char* key : {"wing_01", "planetail_01"}) {
    json r = entryRecord(key, 0);
    r.erase("area");
    EXPECT_THROW(make(r), std::exception) << key;
  }
}

TEST_F(AirParts, TheFixedStepPushesTheBody) {
  struct Case {
    const char* key;
    engine::Vec2 start;
  };
  for (const Case& c : std::vector<Case>{{"wing_01", {0, -1000}}, {"wing_01", {300, 500}},
                                         {"planetail_01", {0, -1000}}, {"planetail_01", {-400, 200}}}) {
    const auto part = make(entryRecord(c.key, 0));
    // The share is an argument of airForce, so it has to be picked by class here. These parts are
    // level, which makes the x force zero for either share: start.x is merely damped.
    const double xShare = part->getName() == "CGadgetWing" ? CGadgetWing::chordShare : 1.0;
    const engine::Vec2 f = CGadgetWing::airForce(c.start, 0.0f, part->getProperty("area").get<double>(), kStep, xShare);
    const float m = part->body->mass();
    ASSERT_GT(m, 0.0f);
    // Box2D integrates the force (m/s², converted to units), then damps.
    const float damp = 1.0f / (1.0f + static_cast<float>(kStep) * part->body->linearDamping());
    // Force over mass is m/s², the step makes it m/s, and kUnitsPerMetre makes it world units per
    // second. Damping acts on the sum: at 0.01 the factor is 1 / 1.000167, which takes about 0.17
    // off a speed of 1000, more than the 0.05 allowed below.
    const engine::Vec2 expected{(c.start.x + f.x / m * static_cast<float>(kStep) * engine::kUnitsPerMetre) * damp,
                                (c.start.y + f.y / m * static_cast<float>(kStep) * engine::kUnitsPerMetre) * damp};
    const engine::Vec2 v = afterOneStep(*part, c.start, engine());
    EXPECT_NEAR(v.x, expected.x, 0.05) << c.key;
    EXPECT_NEAR(v.y, expected.y, 0.05) << c.key;
    entities::CGadget* raw = part.get();
    // The next part is built at the same place, so this one has to leave the world first.
    frame::core::destroy(raw->so);
    engine().runFrame();
  }
}

TEST_F(AirParts, TailKeepsTheStructuralDampings) {
  const auto tail = make(entryRecord("planetail_01", 0));
  EXPECT_EQ(tail->getName(), "CGadgetTail");
  EXPECT_FLOAT_EQ(tail->body->angularDamping(), 0.01f);
  EXPECT_EQ(tail->sprite->size, (engine::Vec2{328, 375}));
}

}  // namespace
