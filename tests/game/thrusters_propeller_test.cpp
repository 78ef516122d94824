// The propeller in the real headless engine: tap on and tap off, no lift while held, the lift
// and its cut-off by the craft's climb, the motor's sound cycle, running dry and refuels.

#include <gtest/gtest.h>

#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Units.h"
#include "engine/render/AnimatedSprite.h"
#include "entities/gadgetlib.h"
#include "entities/gadgetpropeller.h"
#include "thrusters_fixture.h"

namespace {

using entities::CGadgetPropeller;
using nlohmann::json;

// Damping is set to zero so that the speed changes only through what a test does: the climb at 400
// must still be 400 a second later. The changes are merged last and so win over these settings.
json propellerRecord(const json& changes = json::object()) {
  json r = entities::findGadgetDef(entities::gadgetlib(), "propeller_01")->record();
  r["name"] = "propeller";
  r["linearDamping"] = 0;
  r["angularDamping"] = 0;
  r.update(changes);
  return r;
}

// The tests count on one fixed step of this length in each frame, which is how numbers of frames
// turn into fuel and lift.
constexpr double step = 1.0 / 60.0;

class Propeller : public thrusters_test::ThrusterWorld {
 protected:
  // A tap: down for a frame, up for a frame.
  void tap() {
    // Each key event needs its own frame to be seen. A starting tap therefore already burns one
    // step of fuel, in the frame of the release.
    press(true);
    frames(1);
    press(false);
    frames(1);
  }
  const std::string start = sample("fx_propeller_start");
  const std::string loop = sample("fx_propeller_loop");
  const std::string end = sample("fx_propeller_end");
};

// At power 10 the full lift is 10 / (1/60) = 600. It holds up to a climb of 100, then falls evenly
// to nothing at 300: at 250 a quarter is left, 150. Oxygen scales the result, and doubled power
// doubles it, so power 20 at 200 gives half of 1200.
TEST(PropellerLift, GrowsAsTheClimbSlowsAndStopsAtThreeHundred) {
  struct Case {
    double vy, oxygen, power, lift;
  } cases[] = {
      {400.0, 1.0, 10.0, 0.0}, {300.0, 1.0, 10.0, 0.0},   {250.0, 1.0, 10.0, 150.0}, {100.0, 1.0, 10.0, 600.0},
      {0.0, 1.0, 10.0, 600.0}, {-900.0, 1.0, 10.0, 600.0}, {100.0, 0.5, 10.0, 300.0}, {100.0, 0.0, 10.0, 0.0},
      {200.0, 1.0, 20.0, 600.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CGadgetPropeller::liftForce(c.vy, c.oxygen, c.power, step), c.lift, 1e-9)
        << c.vy << " " << c.oxygen << " " << c.power;
}

TEST_F(Propeller, ATapStartsItASecondStopsItAndHeldItGivesNothing) {
  CGadgetPropeller& prop = make<CGadgetPropeller>(propellerRecord());
  EXPECT_EQ(prop.fuel, 20.0) << "a record without fuel runs 20 s";
  EXPECT_EQ(prop.fullFuel, 20.0);
  ASSERT_NE(prop.blades, nullptr);
  EXPECT_EQ(prop.sprite, prop.blades) << "the blades are its main sprite";
  EXPECT_FALSE(prop.blades->playing);

  press(true);
  frames(1);
  EXPECT_EQ(prop.state, entities::ChargedState::on);
  EXPECT_TRUE(prop.blades->playing);
  EXPECT_TRUE(prop.smokePS->emitting());
  frames(20);
  EXPECT_EQ(prop.fuel, 20.0) << "held after the tap: no fuel burnt";
  EXPECT_EQ(prop.body->velocity().y, 0.0f) << "and no lift";
  press(false);
  frames(1);
  // The first step is burnt in the very frame that sees the release.
  EXPECT_NEAR(prop.fuel, 20.0 - step, 1e-9);
  EXPECT_GT(prop.body->velocity().y, 0.0f);

  tap();
  EXPECT_EQ(prop.state, entities::ChargedState::off);
  EXPECT_FALSE(prop.blades->playing);
  EXPECT_EQ(prop.blades->time, 0.0f) << "stopped on its first frame";
  EXPECT_FALSE(prop.smokePS->emitting());
  EXPECT_EQ(prop.soundState, entities::CGadgetPropeller::MotorSound::off);
  EXPECT_EQ(audio_.count(end), 1);
  // Taken after the stop, so that the ten frames below must leave it exactly unchanged.
  const double left = prop.fuel;
  frames(10);
  EXPECT_EQ(prop.fuel, left);
  tap();
  EXPECT_EQ(prop.state, entities::ChargedState::on) << "and a third tap starts it again";
}

TEST_F(Propeller, ClimbingFastItBurnsFuelButGivesNoLift) {
  CGadgetPropeller& prop = make<CGadgetPropeller>(propellerRecord());
  // Above the cut-off of 300, so the lift is zero from the first step.
  prop.body->setVelocity({0.0f, 400.0f});
  tap();
  // With the release frame of the tap this makes 59 burning steps, which leaves 20 - 59/60, about
  // 19.02.
  frames(58);
  EXPECT_NEAR(prop.body->velocity().y, 400.0f, 1e-3f);
  EXPECT_NEAR(prop.fuel, 20.0 - 59.0 * step, 1e-6) << "one unit a second";
}

TEST_F(Propeller, ItsLiftAtRestIsItsFullLift) {
  CGadgetPropeller& prop = make<CGadgetPropeller>(propellerRecord());
  tap();
  // The tap's release frame has already given some lift, so the gain of one further frame is
  // measured, not the speed itself.
  const engine::Vec2 before = prop.body->velocity();
  frames(1);
  // 600 N for one step of 1/60 s.
  const double expected = 600.0 * step / prop.body->mass() * engine::kUnitsPerMetre;
  EXPECT_NEAR(prop.body->velocity().y - before.y, expected, expected * 0.01);
}

TEST_F(Propeller, TheMotorLoopsOnlyAfterItsStartSound) {
  struct Case {
    // Stopped after 60 frames the motor is still in its start sound and must never reach the loop;
    // after 120 it is past it. The start sound thus ends between one and two seconds in.
    int runFrames;  // before the stopping tap; 0: never stopped
    bool loops;
  } cases[] = {{60, false}, {120, true}, {0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runFrames);
    // The recorder keeps its plays from one case to the next, so each case counts from what is
    // there already.
    const int loopsBefore = audio_.count(loop);
    const int endsBefore = audio_.count(end);
    CGadgetPropeller& prop = make<CGadgetPropeller>(propellerRecord({{"fuel", 100}}));
    tap();
    EXPECT_EQ(prop.soundState, entities::CGadgetPropeller::MotorSound::starting);
    EXPECT_EQ(audio_.plays.back().path, start);
    if (c.runFrames) {
      frames(c.runFrames);
      tap();
    }
    // Long enough for the loop to begin in the case that is never stopped, and to show that a
    // stopped motor does not start one late.
    frames(150);
    EXPECT_EQ(audio_.count(loop) - loopsBefore, c.loops ? 1 : 0);
    EXPECT_EQ(audio_.count(end) - endsBefore, c.runFrames ? 1 : 0);
    const bool running = c.runFrames == 0;
    EXPECT_EQ(audio_.playingLoops(loop), running ? 1 : 0);
    if (running) {
      EXPECT_EQ(prop.soundState, entities::CGadgetPropeller::MotorSound::looping);
      EXPECT_TRUE(audio_.plays.back().loop);
      EXPECT_FLOAT_EQ(audio_.plays.back().volume, 1.0f);
    }
    remove(prop);
    EXPECT_EQ(audio_.playingLoops(loop), 0) << "the loop ends with the part";
  }
}

TEST_F(Propeller, StoppedOrDestroyedDuringItsStartSoundItNeverLoops) {
  CGadgetPropeller& prop = make<CGadgetPropeller>(propellerRecord());
  tap();
  // Half a second is well inside the start sound. The part goes while its change to the loop is
  // still ahead, and the 120 frames afterwards pass the moment when the loop would have begun.
  frames(30);
  remove(prop);
  frames(120);
  EXPECT_EQ(audio_.count(loop), 0);
}

TEST_F(Propeller, RunningDryItStopsVanishesAndAGasCanBringsItBack) {
  CGadgetPropeller& prop = make<CGadgetPropeller>(propellerRecord({{"fuel", 0.1}}));
  tap();
  const int steps = framesUntil([&] { return prop.state == entities::ChargedState::nofuel; }, 100);
  // 0.1 s is six steps of 1/60 s. The tap has already burnt one of them, and the tolerance of one
  // covers that.
  EXPECT_NEAR(steps, 6, 1) << "0.1 s of fuel";
  EXPECT_EQ(audio_.count(end), 1);
  EXPECT_FALSE(prop.blades->playing);
  EXPECT_FALSE(prop.smokePS->emitting());
  EXPECT_EQ(prop.soundState, entities::CGadgetPropeller::MotorSound::off);
  press(true);
  frames(3);
  EXPECT_EQ(prop.state, entities::ChargedState::nofuel) << "no press reaches a dry propeller";
  // The key is let go before the refuel, so that the tap below is a fresh press.
  press(false);
  frames(1);

  prop.refuel();
  EXPECT_EQ(prop.state, entities::ChargedState::off);
  // It is filled to what its own record gave it, 0.1, not to the default of 20.
  EXPECT_NEAR(prop.fuel, 0.1, 1e-12);
  EXPECT_NEAR(prop.flashEnd, engine_->worldTime() + 1.0, 1e-9);
  tap();
  EXPECT_EQ(prop.state, entities::ChargedState::on);
}

TEST_F(Propeller, ItsBladesTurnThreeFramesAFiftiethOfASecondEach) {
  CGadgetPropeller& prop = make<CGadgetPropeller>(propellerRecord());
  const engine::AnimationPtr& anim = prop.blades->animation();
  ASSERT_TRUE(anim);
  ASSERT_EQ(anim->frames.size(), 3u);
  EXPECT_TRUE(anim->loop);
  const char* textures[] = {"textures/propeller_01_f1", "textures/propeller_01_f2", "textures/propeller_01_f3"};
  // Three frames of 0.02 s make one round of the animation 0.06 s long; the order of the textures
  // matters as much as their number.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(anim->frames[i].duration, 0.02f);
    ASSERT_TRUE(anim->frames[i].shader);
    EXPECT_EQ(anim->frames[i].shader->name, textures[i]);
  }
  EXPECT_EQ(prop.blades->size, (engine::Vec2{256.0f, 150.0f}));
  EXPECT_NE(prop.so->findPath("prop"), nullptr);
}

}  // namespace
