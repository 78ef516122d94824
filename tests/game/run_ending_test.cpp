// How promptly a run ends once its craft can fly no more: flown into a bamboo wall, the
// game-over panel follows within the touch-down's two seconds and three of falling; a craft
// that can no longer lift itself though fuel is left — upside down or on its side, nothing
// burning, the hero lying still — ends too. A craft resting the right way up is never ended
// so, nor one the player has not touched yet.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "frame/collider2d.h"
#include "components/runrules.h"
#include "engine/physics/RigidBody.h"
#include "entities/gadget.h"
#include "run_fixture.h"

namespace {

using frame::ButtonPart;

ButtonPart part(double pushUp, double fuel = 100.0, bool joined = true, bool pushing = false, bool upright = false,
               double turned = 0.0) {
  ButtonPart p;
  p.turned = turned;
  p.pushUp = pushUp;
  p.fuel = fuel;
  p.joined = joined;
  p.pushing = pushing;
  p.liftsUpright = upright;
  return p;
}

TEST(CraftCannotLift, WhenNothingJoinedWithFuelPointsAboveTheHorizon) {
  struct Case {
    const char* what;
    std::vector<ButtonPart> parts;
    bool cannot;
  };
  const Case cases[] = {
      {"standing upright with fuel", {part(1.0), part(0.9)}, false},
      {"upside down with fuel", {part(-1.0), part(-0.9)}, true},
      {"on its side", {part(0.05), part(-0.1)}, true},
      {"one thruster still points a little above the horizon", {part(-1.0), part(0.3)}, false},
      {"just below the fifteen degrees", {part(0.25)}, true},
      {"the one pointing up has no fuel left", {part(-1.0), part(1.0, 0.0)}, true},
      {"the one pointing up came off", {part(-1.0), part(1.0, 100.0, false)}, true},
      {"something burns", {part(-1.0, 100.0, true, true)}, false},
      {"a propeller lifts whatever the pose", {part(-1.0), part(-1.0, 10.0, true, false, true)}, false},
      {"an empty propeller lifts nothing", {part(-1.0), part(-1.0, 0.0, true, false, true)}, true},
      {"turned over by more than sixty degrees, though pointing up", {part(0.9, 100.0, true, false, false, 1.5)},
       true},
      {"turned by less", {part(0.9, 100.0, true, false, false, 0.9)}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(frame::craftCannotLift(c.parts), c.cannot) << c.what;
}

class RunEnding : public run_test::RunGame {
 protected:
  // Turns the whole craft, hero and all, by angle about the hero.
  void turnCraft(double angle) {
    frame::CMenuController& c = *controller();
    const engine::Vec2 centre = c.tobbin->body->position();
    const float cs = static_cast<float>(std::cos(angle)), sn = static_cast<float>(std::sin(angle));
    for (const auto& gadget : c.gadgets) {
      engine::RigidBody* body = gadget->body;
      if (!body || !body->inWorld()) continue;
      const engine::Vec2 r = body->position() - centre;
      body->setTransform({centre.x + r.x * cs - r.y * sn, centre.y + 400.0f + r.x * sn + r.y * cs},
                         body->angle() + static_cast<float>(angle));
      body->setVelocity({0.0f, 0.0f});
      body->setAngularVelocity(0.0f);
    }
  }
  // Moves the whole craft by offset and gives every part that velocity.
  void moveCraft(engine::Vec2 offset, engine::Vec2 velocity) {
    for (const auto& gadget : controller()->gadgets) {
      engine::RigidBody* body = gadget->body;
      if (!body || !body->inWorld()) continue;
      body->setTransform(body->position() + offset, body->angle());
      body->setVelocity(velocity);
      body->setAngularVelocity(0.0f);
    }
  }
  // Seconds until the run leaves flight, at most limit.
  double secondsInFlight(double limit) {
    const double start = engine_->worldTime();
    while (gameState() == "flight" && engine_->worldTime() - start < limit) frames(1);
    return engine_->worldTime() - start;
  }
};

TEST_F(RunEnding, ACraftLyingUpsideDownWithFuelEndsOnceTheHeroLiesStill) {
  // Redaz Ezezer: two turbines full of fuel and a rotor on its roof; upside down the hero lies
  // on the roof of his steel cage, clear of the ground. Its rotor would still lift it, so it is
  // taken off first, as a hard landing breaks it off.
  start();
  startRun(14);
  if (HasFatalFailure()) return;
  std::vector<engine::SceneObject*> rotors;
  for (const auto& entry : controller()->orderedGadgetList)
    if (entry.gadget->getName() == "CGadgetPropeller") rotors.push_back(entry.gadget->getSceneObject().get());
  ASSERT_EQ(rotors.size(), 1u);
  controller()->removeGadget(rotors.front());
  frames(1);
  turnCraft(std::numbers::pi);
  const double took = secondsInFlight(10.0);
  EXPECT_EQ(gameState(), "tobbintouched") << "the run ended";
  EXPECT_LT(took, 5.0) << "a drop, a moment to lie still and the rule's second and a half";
  EXPECT_GE(controller()->craftCondition().strandedSince(), 0.0) << "ended by the stranded rule";
}

TEST_F(RunEnding, ACraftStandingTheRightWayUpWithFuelFliesOn) {
  for (int craft : {1, 4, 11, 13}) {
    SCOPED_TRACE(craft);
    start();
    startRun(craft);
    if (HasFatalFailure()) return;
    EXPECT_DOUBLE_EQ(secondsInFlight(6.0), 6.0) << "untouched, it stands and waits";
    EXPECT_LT(controller()->craftCondition().strandedSince(), 0.0);
    TearDown();
  }
}

TEST_F(RunEnding, ACraftFlownIntoAWallEndsWithinFiveSeconds) {
  // Each craft put in front of the first wall at the height of its middle and near its top, and
  // flown into it at 12 m/s: whether the hero meets the wall or the wrecked craft drops him, the
  // panel follows within five seconds.
  for (int craft : {1, 6, 13}) {
    for (double up : {0.0, 0.45}) {
      SCOPED_TRACE(testing::Message() << "craft " << craft << " at " << up << " of the wall's height");
      start();
      startRun(craft);
      if (HasFatalFailure()) return;
      const frame::Obstacle* wall = nullptr;
      for (const frame::Obstacle& o : controller()->obstacles)
        if (o.type == frame::ObstacleType::wall && o.body) wall = &o;
      ASSERT_NE(wall, nullptr);
      const engine::Vec2 w = wall->body->position();
      const engine::Vec2 hero = controller()->tobbin->body->position();
      const float face = w.x - wall->collider->size().x / 2.0f;
      moveCraft({face - 450.0f - hero.x, w.y + static_cast<float>(up) * wall->collider->size().y - hero.y},
                {1200.0f, 0.0f});
      const double start = engine_->worldTime();
      while (gameState() != "gameover" && engine_->worldTime() - start < 10.0) frames(1);
      EXPECT_EQ(gameState(), "gameover");
      EXPECT_LT(engine_->worldTime() - start, 5.5) << "the touch-down's 2 s, at most 3 of falling, the flight to the wall";
      TearDown();
    }
  }
}

TEST_F(RunEnding, ACraftOnItsSideWithFuelEnds) {
  start();
  startRun(1);
  if (HasFatalFailure()) return;
  turnCraft(std::numbers::pi / 2.0);
  secondsInFlight(10.0);
  EXPECT_EQ(gameState(), "tobbintouched");
}

}  // namespace
