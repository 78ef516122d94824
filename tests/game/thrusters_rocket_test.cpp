// The one-shot thrusters, rocket and soda can, in the real headless engine: ignition after the
// delay, burn time and push, the direction of the push, presses outside flight, the fading and
// shaking button, the nose collider and the weld strength of the kind.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "frame/collider2d.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Units.h"
#include "engine/render/Sprite.h"
#include "entities/gadgetlib.h"
#include "entities/gadgetsodacan.h"
#include "entities/gadgetstruct.h"
#include "entities/gadgetthrust.h"
#include "platform/Log.h"
#include "thrusters_fixture.h"

namespace {

using entities::CGadgetSodacan;
using entities::CGadgetThrust;
using nlohmann::json;

// A catalogue part at the origin, undamped so that pushes show whole in its velocity.
json catalogued(const char* key, const json& changes = json::object()) {
  json r = entities::findGadgetDef(entities::gadgetlib(), key)->record();
  r["name"] = key;
  r["linearDamping"] = 0;
  r["angularDamping"] = 0;
  // Applied last, so a test can override even the damping. update replaces top-level keys whole: a
  // changed position must bring both x and y.
  r.update(changes);
  return r;
}

constexpr int stepsPerSecond = 60;

class Rocket : public thrusters_test::ThrusterWorld {};

// The burn lasts fuel / power seconds, whatever the delay: at 120 a second, or 2 a step, the 3 s
// of rocket_01 are 180 steps. The third case shortens the delay from 2 s to 0.5 s and expects the
// same 3 s.
TEST_F(Rocket, LightsAfterItsDelayAndBurnsFuelOverPowerSeconds) {
  struct Case {
    const char* key;
    double delay;
    double burnSeconds;
  } cases[] = {{"rocket_01", 2.0, 3.0}, {"rocketx_01", 2.0, 4.5}, {"rocket_01", 0.5, 3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " delay " + std::to_string(c.delay));
    CGadgetThrust& rocket = make<CGadgetThrust>(catalogued(c.key, {{"delay", c.delay}}));
    ASSERT_TRUE(rocket.smokePS && rocket.firePS);
    // audio_ goes on counting through all the cases, so each one measures from the count it finds.
    const int startupSounds = audio_.count(sample("fx_rocket_02"));
    press(true);
    frames(1);
    EXPECT_EQ(rocket.state, entities::BurnState::startup);
    EXPECT_TRUE(rocket.smokePS->emitting()) << "it smokes from the press";
    EXPECT_FALSE(rocket.firePS->emitting());
    EXPECT_EQ(audio_.count(sample("fx_rocket_02")), startupSounds + 1);
    press(false);  // letting go changes nothing

    // The limit of 1000 steps is far above the longest wait in the table, 4.5 s or 270 steps, so
    // reaching it means the state did not come.
    const int toOn = framesUntil([&] { return rocket.state == entities::BurnState::on; }, 1000);
    EXPECT_NEAR(toOn, c.delay * stepsPerSecond, 2);
    EXPECT_TRUE(rocket.firePS->emitting());
    press(true);  // nor does pressing again
    const int toEmpty = framesUntil([&] { return rocket.state == entities::BurnState::empty; }, 1000);
    EXPECT_NEAR(toEmpty, c.burnSeconds * stepsPerSecond, 2);
    EXPECT_LE(rocket.fuel, 0.0);
    EXPECT_FALSE(rocket.firePS->emitting());
    frames(10);
    EXPECT_EQ(rocket.state, entities::BurnState::empty);
    EXPECT_EQ(audio_.count(sample("fx_rocket_02")), startupSounds + 1) << "lit once";
    press(false);
    frames(1);
    remove(rocket);
  }
}

// The nose is the local +y axis, so a rotation r pushes along (-sin r, cos r): a quarter turn
// gives (-1, 0), a half turn (0, -1). Velocity is compared over a single step, which separates the
// push from anything gained earlier.
TEST_F(Rocket, PushesAlongItsNoseWithPowerPerStep) {
  struct Case {
    double rotation;
    engine::Vec2 direction;
    float x;  // apart, so that no rocket meets the one before
  } cases[] = {{0.0, {0.0f, 1.0f}, 0.0f},
               {std::numbers::pi / 2.0, {-1.0f, 0.0f}, 1000.0f},
               {std::numbers::pi, {0.0f, -1.0f}, 2000.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    // Fuel of 1000 at 2 a step lasts 500 steps, so the rocket can't run dry inside the measured
    // one.
    CGadgetThrust& rocket = make<CGadgetThrust>(catalogued(
        "rocket_01",
        {{"delay", 0}, {"fuel", 1000}, {"rotation", c.rotation}, {"position", {{"x", c.x}, {"y", 0}}}}));
    press(true);
    framesUntil([&] { return rocket.state == entities::BurnState::on; }, 10);
    const engine::Vec2 before = rocket.body->velocity();
    frames(1);
    const engine::Vec2 after = rocket.body->velocity();
    // power / dt for one step of dt: an impulse of power (N·s).
    const float expected = static_cast<float>(rocket.power / rocket.body->mass() * engine::kUnitsPerMetre);
    EXPECT_NEAR(after.x - before.x, expected * c.direction.x, expected * 0.01f);
    EXPECT_NEAR(after.y - before.y, expected * c.direction.y, expected * 0.01f);
    EXPECT_NEAR(rocket.body->angularVelocity(), 0.0f, 1e-3f) << "the push runs through its axis";
    // Just one step's worth is gone, so the step that turned the state to on burned nothing.
    EXPECT_NEAR(rocket.fuel, 1000.0 - 2.0, 1e-9) << "one step at 120 × 1/60";
    press(false);
    frames(1);
    remove(rocket);
  }
}

TEST_F(Rocket, OnlyAPressInFlightLightsItAndNothingStopsItOnceLit) {
  for (const char* state : {"menu", "choose_vehicle", "tobbintouched", "gameover"}) {
    SCOPED_TRACE(state);
    state::gamestate().set("state", frame::Value(state));
    CGadgetThrust& rocket = make<CGadgetThrust>(catalogued("rocket_01"));
    press(true);
    frames(5);
    // A press that was heard would show as startup by now, so there is no need to wait out the
    // delay.
    EXPECT_EQ(rocket.state, entities::BurnState::off);
    press(false);
    frames(1);
    remove(rocket);
  }
  // The loop above leaves the state at gameover; without flight the next press would go unheard.
  state::gamestate().set("state", frame::Value("flight"));
  CGadgetThrust& rocket = make<CGadgetThrust>(catalogued("rocket_01", {{"delay", 0}}));
  press(true);
  frames(2);
  state::gamestate().set("state", frame::Value("tobbintouched"));
  press(false);
  EXPECT_LT(framesUntil([&] { return rocket.state == entities::BurnState::empty; }, 1000), 1000) << "it burns on after touch-down";
}

TEST_F(Rocket, ButtonFadesInASecondWhileTheRocketShakes) {
  CGadgetThrust& rocket = make<CGadgetThrust>(catalogued("rocket_01"));
  frames(3);
  EXPECT_FLOAT_EQ(rocket.alpha, 1.0f) << "an unlit rocket's button stays";
  press(true);
  // One frame to notice the press and 30 of fading at 1/60 each bring alpha to 0.5. With the 10
  // and 30 frames further down the fade has had 70 steps, ten more than it needs, which shows that
  // it stops at 0.
  frames(31);
  EXPECT_NEAR(rocket.alpha, 0.5f, 0.02f);
  for (int i = 0; i < 10; ++i) {
    frames(1);
    // The sprite's rotation is in degrees; the shake is bounded in radians, 0.04 being about 2.3
    // degrees.
    const float body = rocket.spBody->rotation * std::numbers::pi_v<float> / 180.0f;
    EXPECT_LE(std::abs(body), 0.04f + 1e-6f);
    EXPECT_NEAR(rocket.spStick->rotation, 2.0f * rocket.spBody->rotation, 1e-4f);
  }
  frames(30);
  EXPECT_FLOAT_EQ(rocket.alpha, 0.0f) << "gone, and never below 0";
}

// A rocket's weld strength comes from its kind: the 999 in the record is overridden by 4.0, unless
// the class is HomeMadeRocket, which keeps the record's number. The second case changes just the
// body picture and still gets 4.0.
TEST_F(Rocket, NoseColliderPicturesAndWeldStrengthOfItsKind) {
  struct Case {
    json changes;
    const char* body;
    double weldStrength;
  } cases[] = {
      {{{"weldStrength", 999}}, "rocket_body_01", 4.0},
      {{{"body", "rocketx_body_01"}}, "rocketx_body_01", 4.0},
      {{{"class", "HomeMadeRocket"}, {"weldStrength", 999}}, "rocket_body_01", 999.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changes.dump());
    CGadgetThrust& rocket = make<CGadgetThrust>(catalogued("rocket_01", c.changes));
    ASSERT_TRUE(rocket.weldStrength);
    EXPECT_DOUBLE_EQ(*rocket.weldStrength, c.weldStrength);
    EXPECT_EQ(rocket.spBody->shader->name, c.body);
    EXPECT_EQ(rocket.spBody->size, (engine::Vec2{95.0f, 190.0f}));
    EXPECT_EQ(rocket.spBody->offset, (engine::Vec2{0.0f, 16.0f}));
    EXPECT_EQ(rocket.spStick->shader->name, "rocket_stick_01");
    EXPECT_EQ(rocket.so->findPath("rocketbody")->position().y, 25.0f);
    EXPECT_EQ(rocket.so->findPath("rocketstick")->position().y, -80.0f);
    EXPECT_EQ(rocket.sprite, nullptr) << "the catalogue rocket names no shader";

    // The nose is a second collider on the same scene object, found by name, and must not be the
    // part's main collider.
    const auto* head = dynamic_cast<frame::CCollider2D*>(engine::Collider::find(*rocket.so, "head"));
    ASSERT_NE(head, nullptr);
    ASSERT_NE(head, rocket.collider);
    EXPECT_TRUE(head->isCircle());
    EXPECT_FLOAT_EQ(head->radius() * 2.0f, 72.0f);
    EXPECT_EQ(head->offset(), (engine::Vec2{0.0f, 108.0f}));
    EXPECT_FLOAT_EQ(head->density(), 50.0f);
    EXPECT_EQ(head->categoryBits(), 1);
    EXPECT_EQ(head->maskBits(), 255);
    EXPECT_TRUE(head->inWorld()) << "active at once";
    remove(rocket);
  }

  CGadgetThrust& rocket = make<CGadgetThrust>(catalogued("rocket_01", {{"weldStrength", 999}}));
  auto& plank = make<entities::CGadgetStruct>(catalogued("wood_plank_01"));
  // The 999 asked for in the record doesn't get into the combined strength either.
  EXPECT_NEAR(rocket.combineStrength(plank), 20.4, 1e-9);
  ASSERT_NE(rocket.weldOn(plank), nullptr);
  EXPECT_EQ(rocket.collider->groupIndex(), -1);
  EXPECT_EQ(engine::Collider::find(*rocket.so, "head")->groupIndex(), 0) << "the nose stays out of the group";
}

class SodaCan : public thrusters_test::ThrusterWorld {};

// The can shares the rocket's states but pushes the other way, along local -y, and with delay 0 it
// shows no startup after the first frame. Once empty, its spray and smoke settle over the
// following frames while the state stays empty.
TEST_F(SodaCan, OpensAtTheNextTurnAndPushesOutOfItsBottomForItsFizz) {
  CGadgetSodacan& can = make<CGadgetSodacan>(catalogued("soda_can_01"));
  ASSERT_TRUE(can.smokePS && can.firePS);
  EXPECT_EQ(can.refuelOperation(), nullptr) << "gas cans leave it as it is";
  press(true);
  frames(1);
  EXPECT_EQ(can.state, entities::BurnState::on) << "delay 0: open at the task's first turn";
  EXPECT_TRUE(can.smokePS->emitting());
  EXPECT_TRUE(can.firePS->emitting());
  EXPECT_EQ(platform::recentLogLines().back(), "WARNING: Tried to play nil effect") << "no opening sound yet";

  const engine::Vec2 before = can.body->velocity();
  frames(1);
  const float expected = static_cast<float>(can.power / can.body->mass() * engine::kUnitsPerMetre);
  EXPECT_NEAR(can.body->velocity().y - before.y, -expected, expected * 0.01f) << "along its local −y";
  const int rest = framesUntil([&] { return can.state == entities::BurnState::empty; }, 1000);
  // One running step was already spent on the velocity check, hence rest + 1: 50 fuel at power 50
  // is 60 steps.
  EXPECT_NEAR(rest + 1, 60, 1) << "power 50, fuel 50: one second";
  EXPECT_FALSE(can.smokePS->emitting());
  frames(62);
  EXPECT_NEAR(can.firePS->emitRate(), 0.0f, 1e-3f) << "the spray dies down within a second";
  frames(60);
  EXPECT_NEAR(can.smokePS->spawnVelocityMax().y, 10.0f, 1e-3f);
  EXPECT_NEAR(can.smokePS->spawnVelocityMin().x, 10.0f, 1e-3f);
  EXPECT_EQ(can.state, entities::BurnState::empty);
}

TEST_F(SodaCan, ItsButtonFadesAndTheCanShakesWhileItFizzes) {
  // The catalogue can has no delay, so a delay of 1 s is set to hold it in startup long enough to
  // watch.
  CGadgetSodacan& can = make<CGadgetSodacan>(catalogued("soda_can_01", {{"delay", 1}}));
  ASSERT_NE(can.sprite, nullptr);
  EXPECT_EQ(can.sprite->shader->name, "soda_can_01");
  const engine::SceneObject* box = can.so->findPath("PEffectBox");
  ASSERT_NE(box, nullptr);
  EXPECT_NEAR(box->angle(), std::numbers::pi_v<float>, 1e-6f) << "the spray leaves the open end";
  press(true);
  frames(1);
  EXPECT_EQ(can.state, entities::BurnState::startup);
  bool shook = false;
  for (int i = 0; i < 20; ++i) {
    frames(1);
    EXPECT_LE(std::abs(can.sprite->rotation), 0.04f * 180.0f / std::numbers::pi_v<float> + 1e-4f);
    // The shake may pass through 0 in a given frame, so one non-zero angle out of the 20 is
    // enough.
    shook = shook || can.sprite->rotation != 0.0f;
  }
  EXPECT_TRUE(shook);
  // 20 of the delay's 60 steps have passed, so about a third of 20 is expected: 6.7.
  EXPECT_NEAR(can.smokePS->emitRate(), 20.0f * 20.0f / 60.0f, 1.5f) << "the fizz grows to 20 over the delay";
  framesUntil([&] { return can.state == entities::BurnState::on; }, 100);
  EXPECT_NEAR(can.alpha, 0.0f, 0.02f);
}

}  // namespace
