// The turbine in the real headless engine: fuel use and push by oxygen and by the hero of the
// run, the held button, running dry, the release in the step it runs dry, refuels, the gauge
// and the loop sound, which never outlives the part.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Units.h"
#include "entities/gadgetlib.h"
#include "entities/gadgetturbine.h"
#include "thrusters_fixture.h"

namespace {

using entities::CGadgetTurbine;
using nlohmann::json;

json turbineRecord(const json& changes = json::object()) {
  json r = entities::findGadgetDef(entities::gadgetlib(), "turbine_01")->record();
  r["name"] = "turbine";
  r["linearDamping"] = 0;
  r["angularDamping"] = 0;
  // Last, so a test's values win over those above; fuel set here also becomes the part's full
  // amount.
  r.update(changes);
  return r;
}

class Turbine : public thrusters_test::ThrusterWorld {
 protected:
  const std::string loop = sample("fx_turbine_loop");
  const std::string end = sample("fx_turbine_end");
};

// Oxygen scales the push, the flame and the loop's volume, but not the fuel. At power 200 thirty
// steps burn 200 × 30 / 60 = 100, halved to 50 for hero 2 by the efficiency factor; so with oxygen
// 0 hero 2 still burns 50 for no push at all.
TEST_F(Turbine, HeldHalfASecondItBurnsByHeroAndPushesByOxygen) {
  struct Case {
    int hero;  // the hero of the craft's run; 0: a part built without an owner
    double oxygen;
    double fuelUsed;  // in 30 running steps
  } cases[] = {{0, 1.0, 100.0}, {1, 1.0, 100.0}, {2, 1.0, 50.0}, {1, 0.5, 100.0}, {2, 0.0, 50.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("hero " + std::to_string(c.hero) + " oxygen " + std::to_string(c.oxygen));
    // Declared before the turbine and destroyed after remove, so the run handed to the part
    // outlives it. For hero 0 it is built but not passed on.
    const game_test::HeroRun run(c.hero);
    state::gamestate().set("oxygen", frame::Value(c.oxygen));
    CGadgetTurbine& turbine = make<CGadgetTurbine>(turbineRecord(), c.hero ? &run : nullptr);
    EXPECT_DOUBLE_EQ(turbine.efficiencyFactor, c.hero == 2 ? 0.5 : 1.0);
    press(true);
    frames(1);
    ASSERT_EQ(turbine.state, entities::ChargedState::on);
    ASSERT_TRUE(turbine.soundLoop);
    EXPECT_EQ(audio_.plays.back().path, loop);
    EXPECT_TRUE(audio_.plays.back().loop);
    EXPECT_FLOAT_EQ(audio_.plays.back().volume, static_cast<float>(c.oxygen));

    const engine::Vec2 before = turbine.body->velocity();
    frames(1);
    const double push = c.oxygen * turbine.power / turbine.body->mass() * engine::kUnitsPerMetre;
    // The absolute 1e-4 gives the case without oxygen some room, since 1% of a zero push is zero.
    EXPECT_NEAR(turbine.body->velocity().y - before.y, push, push * 0.01 + 1e-4);
    EXPECT_FLOAT_EQ(turbine.firePS->emitRate(), static_cast<float>(150.0 * c.oxygen));
    // With the measured step these make 30 running steps; the frame that lit the turbine burns
    // nothing.
    frames(29);
    EXPECT_NEAR(6000.0 - turbine.fuel, c.fuelUsed, 1e-6);
    EXPECT_FLOAT_EQ(audio_.plays.back().volume, static_cast<float>(c.oxygen)) << "the loop follows the oxygen";
    EXPECT_EQ(turbine.state, entities::ChargedState::on);
    press(false);
    frames(1);
    remove(turbine);
  }
}

TEST_F(Turbine, ReleasingStopsItAtOnceWithoutTheEndSound) {
  CGadgetTurbine& turbine = make<CGadgetTurbine>(turbineRecord());
  press(true);
  frames(10);
  press(false);
  frames(1);
  EXPECT_EQ(turbine.state, entities::ChargedState::off);
  EXPECT_FALSE(turbine.firePS->emitting());
  EXPECT_FALSE(turbine.smokePS->emitting());
  EXPECT_EQ(audio_.playingLoops(loop), 0);
  EXPECT_EQ(audio_.count(end), 0);
  const double left = turbine.fuel;
  frames(10);
  EXPECT_EQ(turbine.fuel, left);
  // Touch-down lets go of every button.
  press(true);
  frames(3);
  ASSERT_EQ(turbine.state, entities::ChargedState::on);
  // The button is still held here; leaving the flight state alone has to switch the turbine off.
  state::gamestate().set("state", frame::Value("tobbintouched"));
  frames(1);
  EXPECT_EQ(turbine.state, entities::ChargedState::off);
  EXPECT_EQ(audio_.playingLoops(loop), 0);
}

TEST_F(Turbine, RunningDryEndsWithItsSoundAndARefuelBringsItBack) {
  CGadgetTurbine& turbine = make<CGadgetTurbine>(turbineRecord({{"fuel", 20}}));
  press(true);
  const int steps = framesUntil([&] { return turbine.state == entities::ChargedState::nofuel; }, 100);
  // 20 / (200 / 60) = 6 steps. The tolerance covers a rounding remainder that would need one step
  // more.
  EXPECT_NEAR(steps, 7, 1) << "one step to light, six at 200 / 60";
  EXPECT_EQ(audio_.count(end), 1);
  EXPECT_EQ(audio_.playingLoops(loop), 0);
  EXPECT_FALSE(turbine.firePS->emitting());
  frames(30);
  EXPECT_EQ(turbine.state, entities::ChargedState::nofuel) << "held, it stays dry";
  EXPECT_NEAR(turbine.alpha, 0.5f, 0.05f);
  frames(40);
  EXPECT_FLOAT_EQ(turbine.alpha, 0.0f);

  // refuel works at once, with no frame run before these checks, and fills to the 20 of this
  // part's record, not the catalogue's 6000. The flash is set to end 3 s of world time from now.
  turbine.refuel();
  EXPECT_EQ(turbine.state, entities::ChargedState::off);
  EXPECT_FLOAT_EQ(turbine.alpha, 1.0f);
  EXPECT_EQ(turbine.fuel, 20.0);
  EXPECT_NEAR(turbine.flashEnd, engine_->worldTime() + 3.0, 1e-9);
  frames(2);
  EXPECT_EQ(turbine.state, entities::ChargedState::on) << "the held button lights it again";
}

// A step burns 10/3. After two of them 9 - 6.67 = 2.33 is left, and the third takes it to -1. As
// the button is released in that same step the state ends as off, not nofuel, though the end sound
// plays. From off a press lights it even without fuel, so the next press gives one more step of
// push before nofuel.
TEST_F(Turbine, ReleasedInTheStepItRunsDryItEndsOffAndRunsOneStepMore) {
  CGadgetTurbine& turbine = make<CGadgetTurbine>(turbineRecord({{"fuel", 9}}));
  press(true);
  frames(3);  // lit, then 9 − 2 × 10/3 left
  ASSERT_EQ(turbine.state, entities::ChargedState::on);
  ASSERT_GT(turbine.fuel, 0.0);
  press(false);
  frames(1);
  EXPECT_EQ(turbine.state, entities::ChargedState::off);
  EXPECT_LE(turbine.fuel, 0.0);
  EXPECT_EQ(audio_.count(end), 1);
  EXPECT_EQ(audio_.playingLoops(loop), 0);

  press(true);
  frames(1);
  EXPECT_EQ(turbine.state, entities::ChargedState::on);
  const engine::Vec2 before = turbine.body->velocity();
  frames(1);
  EXPECT_GT(turbine.body->velocity().y, before.y + 1.0f) << "one more push";
  EXPECT_EQ(turbine.state, entities::ChargedState::nofuel);
  EXPECT_EQ(audio_.count(end), 2);
  EXPECT_EQ(audio_.playingLoops(loop), 0);
}

TEST_F(Turbine, ARefuelWhileRunningFillsAndFlashesWithoutStopping) {
  CGadgetTurbine& turbine = make<CGadgetTurbine>(turbineRecord());
  press(true);
  frames(20);
  ASSERT_LT(turbine.fuel, 6000.0);
  turbine.refuel();
  EXPECT_EQ(turbine.fuel, 6000.0);
  EXPECT_EQ(turbine.state, entities::ChargedState::on);
  frames(1);
  EXPECT_EQ(turbine.state, entities::ChargedState::on);
  // Exactly one loop: the refuel neither ended the sound nor added a second.
  EXPECT_EQ(audio_.playingLoops(loop), 1);
}

TEST_F(Turbine, TheLoopSoundEndsWithThePart) {
  CGadgetTurbine& turbine = make<CGadgetTurbine>(turbineRecord());
  press(true);
  frames(5);
  ASSERT_EQ(audio_.playingLoops(loop), 1);
  remove(turbine);
  // Checked without running a frame: removing the part must itself end the loop. The end sound
  // belongs to running dry and stays silent.
  EXPECT_EQ(audio_.playingLoops(loop), 0);
  EXPECT_EQ(audio_.count(end), 0);
}

// 240 is the button size at scale 1. The bar is 244 × k × fuel / fullFuel wide: size 120 gives k =
// 0.5, and half the fuel halves it again, to 61. At zero or negative fuel there is no bar.
TEST(FuelGauge, BarFrameCanButtonAndKeyScaleWithTheButton) {
  struct Case {
    float size;
    double fuel, fullFuel;
    std::optional<float> barWidth;
  } cases[] = {{240.0f, 6000.0, 6000.0, 244.0f}, {120.0f, 3000.0, 6000.0, 61.0f}, {240.0f, 0.0, 6000.0, {}},
               {240.0f, -1.0, 6000.0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const float k = c.size / 240.0f;
    const entities::FuelGaugeLayout g = entities::fuelGaugeLayout(100.0f, 200.0f, c.size, c.fuel, c.fullFuel);
    ASSERT_EQ(g.bar.has_value(), c.barWidth.has_value());
    if (g.bar) {
      EXPECT_FLOAT_EQ(g.bar->x, 100.0f - 6.0f * k);
      EXPECT_FLOAT_EQ(g.bar->y, 200.0f - 32.0f * k);
      EXPECT_FLOAT_EQ(g.bar->width, *c.barWidth);
      EXPECT_FLOAT_EQ(g.bar->height, 26.0f * k);
    }
    EXPECT_FLOAT_EQ(g.frame.x, 100.0f - 15.0f * k);
    EXPECT_FLOAT_EQ(g.frame.y, 200.0f - 44.0f * k);
    EXPECT_FLOAT_EQ(g.frame.width, 264.0f * k);
    EXPECT_FLOAT_EQ(g.frame.height, 44.0f * k);
    EXPECT_FLOAT_EQ(g.gasCan.x, 100.0f + 210.0f * k);
    EXPECT_FLOAT_EQ(g.gasCan.y, 200.0f - 74.0f * k);
    EXPECT_FLOAT_EQ(g.gasCan.width, 76.8f) << "the can is not scaled";
    EXPECT_FLOAT_EQ(g.gasCan.height, 93.6f);
    EXPECT_FLOAT_EQ(g.button.width, c.size);
    // The key icon starts 64 in from the button's far corner whatever k is, at x = 156 for size
    // 120.
    EXPECT_FLOAT_EQ(g.keyIcon.x, 100.0f + c.size - 64.0f);
    EXPECT_FLOAT_EQ(g.keyIcon.y, 200.0f + c.size - 64.0f);
  }
}

// The flash is over once t reaches flashEnd, so equal times already give the steady colour. While
// it lasts the same swing is added to red and green: at t = 1 that is 0.2 × sin 20 = 0.18, and
// blue stays put.
TEST(FuelGauge, ColourPulsesUntilTheFlashEnds) {
  struct Case {
    double t, flashEnd;
    float red, green;
  } cases[] = {
      {5.0, 0.0, 190.0f / 255.0f, 30.0f / 255.0f},
      {5.0, 5.0, 190.0f / 255.0f, 30.0f / 255.0f},
      {1.0, 3.0, static_cast<float>(150.0 / 255.0 + 0.2 * std::sin(20.0)),
       static_cast<float>(50.0 / 255.0 + 0.2 * std::sin(20.0))},
  };
  for (const Case& c : cases) {
    const engine::Vec4 colour = entities::fuelGaugeColour(c.t, c.flashEnd);
    EXPECT_FLOAT_EQ(colour.x, c.red) << c.t;
    EXPECT_FLOAT_EQ(colour.y, c.green) << c.t;
    EXPECT_FLOAT_EQ(colour.z, 45.0f / 255.0f);
    EXPECT_FLOAT_EQ(colour.w, 1.0f);
  }
}

}  // namespace
