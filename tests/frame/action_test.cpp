// Actions: timing of a run, the curves, stop and restart, and property animation by name.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "frame/action.h"
#include "frame/easing.h"
#include "frame/moveaction.h"
#include "frame/mthread.h"
#include "tasks_logcapture.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// A component with members of every kind an animation drives.
struct Gauge : engine::Component {
  // The halfway values in the property tests are worked out from these starting values, so a
  // change here has to be carried over to them.
  float alpha = 1.0f;
  Vec2 size{10.0f, 20.0f};
  Vec3 offset{1.0f, 2.0f, 3.0f};
  Vec4 color{0.0f, 0.0f, 0.0f, 0.5f};
};

// The game's scheduler on a clock moved by hand: frames of a quarter second, so progress
// values come out exact; the frame fraction is what the test sets.
class ActionTest : public ::testing::Test {
 protected:
  double time = 0.0;
  double fraction = 0.0;
  engine::ComponentRegistry registry;
  engine::ObjectPtr object = engine::SceneObject::create("mover");

  ActionTest() {
    // Both clocks read the fixture through this, so the scheduler made here must not be asked for
    // the time once the fixture is gone.
    frame::createScheduler([this] { return time; }, [this] { return fraction; });
    registry.add<Gauge>("Gauge")
        .member("alpha", &Gauge::alpha)
        .member("size", &Gauge::size)
        .member("offset", &Gauge::offset)
        .member("color", &Gauge::color);
  }
  // Puts a scheduler in place whose clock captures nothing, so that none is left reading the
  // members of a destroyed fixture.
  ~ActionTest() override { frame::createScheduler([] { return 0.0; }); }

  // One frame: the clock moves first, then the tasks wake, so the first pass of a test sees the
  // time 0.25 and not 0.
  void pass() {
    time += 0.25;
    frame::mthread().update();
  }
  Gauge& gauge() {
    // The gauge is added on first use and kept as a plain pointer into the object, so tests that
    // never ask for it run with a bare object.
    if (!gauge_) gauge_ = object->add(registry.make<Gauge>("Gauge"));
    return *gauge_;
  }
  std::shared_ptr<frame::PropertyTarget> gaugeTarget() {
    return std::make_shared<frame::ComponentProperties>(gauge(), registry);
  }
  // Counts the raises of a signal from a task that waits on it again and again.
  void countRaises(frame::CSignal& signal, int& count) {
    // The task holds the signal and the counter by reference and never ends, so the counter must
    // live for as long as the signal can be raised.
    frame::mthread().run([&signal, &count] {
      for (;;) {
        frame::wait({&signal});
        ++count;
      }
    });
    // Lets the new task run up to its wait before the caller goes on; a raise before that would
    // not be counted.
    frame::mthread().update();
  }

 private:
  Gauge* gauge_ = nullptr;
};

TEST_F(ActionTest, RunFollowsTheCurveFromTheSecondPassAndEndsExactlyOnTheGoal) {
  struct Case {
    const char* what;
    frame::Easing easing;
    std::vector<float> xs;  // x after each pass from the start
  };
  // Duration 1 s, from x = 0 to x = 100, a pass every 0.25 s. The bump is almost 0 at the
  // end, yet the run ends on the goal.
  const float kBumpQuarter = static_cast<float>(100.0 * std::pow(2.0, -6.25));
  // The first pass only notes the start time, so four more steps of 0.25 s fill the second. Its x
  // must be exactly 0: the bump curve taken at progress 0 would give 100 * 2^-25, about 3e-6, and
  // fail. Inertia overshoots to 110.15625 at progress 0.75 before it settles on 100.
  const std::vector<Case> cases = {
      {"none", frame::EASING_NONE, {0.0f, 25.0f, 50.0f, 75.0f, 100.0f}},
      {"in", frame::EASING_IN, {0.0f, 6.25f, 25.0f, 56.25f, 100.0f}},
      {"inertia", frame::EASING_INERTIA, {0.0f, 36.71875f, 81.25f, 110.15625f, 100.0f}},
      {"bump", frame::EASING_BUMP, {0.0f, kBumpQuarter, 100.0f, kBumpQuarter, 100.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    object->setPosition({0.0f, 5.0f, 7.0f});
    frame::CMoveAction move(object, {100.0f, 5.0f, 7.0f}, 1.0, c.easing);
    int finished = 0;
    countRaises(move.finish, finished);
    EXPECT_EQ(move.start(), &move.finish);
    EXPECT_TRUE(move.active());
    std::vector<float> xs;
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
      pass();
      xs.push_back(object->position().x);
      // Finish has to come in the same pass that reaches the goal, the fifth, and not one pass
      // later.
      EXPECT_EQ(finished, i + 1 == c.xs.size() ? 1 : 0) << "after pass " << i + 1;
    }
    for (std::size_t i = 0; i < c.xs.size(); ++i) EXPECT_FLOAT_EQ(xs[i], c.xs[i]) << "pass " << i + 1;
    EXPECT_EQ(object->position(), (Vec3{100.0f, 5.0f, 7.0f}));
    EXPECT_FALSE(move.active());
    // One more pass after the end shows that the finished run does not raise its signal again.
    pass();
    EXPECT_EQ(finished, 1);
  }
}

TEST_F(ActionTest, ZeroDurationReachesTheGoalAtTheSecondWake) {
  object->setPosition({});
  frame::CMoveAction2 move(object, {4.0f, 8.0f}, 0.0);
  int finished = 0;
  countRaises(move.finish, finished);
  move.start();
  // Even with no time to fill, the first wake only takes the start time; the goal and the finish
  // signal come with the second.
  pass();
  EXPECT_EQ(object->position(), (Vec3{}));
  EXPECT_EQ(finished, 0);
  pass();
  EXPECT_EQ(object->position(), (Vec3{4.0f, 8.0f, 0.0f}));
  EXPECT_EQ(finished, 1);
}

TEST_F(ActionTest, FrameFractionIsTakenOffAtBothEnds) {
  object->setAngle(0.0f);
  // A turn from 0 to 1 over one second makes the angle equal to the progress. If the fraction at
  // the start were ignored, the result would be 0.5 - 0.25 = 0.25 instead of 0.375.
  frame::CRotateAction turn(object, 1.0, 1.0);
  turn.start();
  fraction = 0.125;
  pass();  // start time 0.25 - 0.125
  fraction = 0.0;
  pass();  // 0.5 - 0.125 = 0.375 of 1 s
  EXPECT_FLOAT_EQ(object->angle(), 0.375f);
}

TEST_F(ActionTest, StopKeepsTheValueAndRaisesFinishAtTheNextWake) {
  object->setPosition({});
  frame::CMoveAction move(object, {100.0f, 0.0f, 0.0f}, 1.0);
  int finished = 0;
  countRaises(move.finish, finished);
  move.start();
  pass();
  pass();
  // The action counts as inactive at once, but its finish signal waits for the run's next wake,
  // which is why the count is still 0 until the following pass.
  move.stop();
  EXPECT_FALSE(move.active());
  EXPECT_EQ(finished, 0);
  pass();
  EXPECT_FLOAT_EQ(object->position().x, 25.0f);
  EXPECT_EQ(finished, 1);
  move.stop();  // no run: nothing happens
  pass();
  EXPECT_EQ(finished, 1);
}

TEST_F(ActionTest, RestartMovesFromTheCurrentValueToTheNewGoalOverAFullDuration) {
  object->setPosition({});
  frame::CMoveAction move(object, {100.0f, 0.0f, 0.0f}, 1.0);
  int finished = 0;
  countRaises(move.finish, finished);
  move.start();
  pass();
  pass();  // x = 25
  // The new goal keeps x at the 25 already reached and moves only y, so any further change of x
  // would betray the first run: its next step would be x = 50.
  move.to = {25.0f, 40.0f, 0.0f};
  move.start();
  std::vector<Vec3> seen;
  for (int i = 0; i < 5; ++i) {
    pass();
    seen.push_back(object->position());
  }
  EXPECT_EQ(seen[0], (Vec3{25.0f, 0.0f, 0.0f})) << "the first run updates nothing more";
  // The first pass after the restart took the new start time, so this is progress 0.25 of the full
  // second: y = 0.25 * 40 = 10.
  EXPECT_EQ(seen[1], (Vec3{25.0f, 10.0f, 0.0f}));
  EXPECT_EQ(seen[4], (Vec3{25.0f, 40.0f, 0.0f}));
  EXPECT_EQ(finished, 2) << "the stopped run and the new one each raise finish";
}

TEST_F(ActionTest, StartWithoutTargetStartsNothing) {
  frame::CMoveAction move(nullptr, {}, 1.0);
  frame::CAnimatePropertyAction fade(std::shared_ptr<frame::PropertyTarget>{}, "alpha", 0.0, 1.0);
  EXPECT_EQ(move.start(), nullptr);
  EXPECT_EQ(fade.start(), nullptr);
  EXPECT_FALSE(move.active());
  // Holds only on a scheduler without other tasks, so this test must not call countRaises before
  // it.
  EXPECT_TRUE(frame::mthread().registered().empty());
}

TEST_F(ActionTest, PropertyAnimationDrivesNumbersAndVectorsByName) {
  struct Case {
    const char* property;
    engine::Value goal;
    engine::Value halfway;
  };
  const std::vector<Case> cases = {
      {"alpha", 0.0, 0.5},
      {"size", Vec2{30.0f, 0.0f}, Vec2{20.0f, 10.0f}},
      {"offset", Vec3{3.0f, 4.0f, 5.0f}, Vec3{2.0f, 3.0f, 4.0f}},
      // A colour moves in r, g and b; its alpha stays.
      {"color", Vec4{1.0f, 1.0f, 1.0f, 1.0f}, Vec4{0.5f, 0.5f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    // The gauge is shared by all the cases, but each drives a different member, so each still
    // starts from its initial value.
    frame::CAnimatePropertyAction animate(gaugeTarget(), c.property, c.goal, 1.0);
    const auto names = frame::mthread().registered().size();
    animate.start();
    // The count is compared with the one taken just before the start, and the check is fatal
    // because back() on an empty list is undefined.
    ASSERT_EQ(frame::mthread().registered().size(), names + 1);
    EXPECT_EQ(frame::mthread().registered().back()->name(), c.property) << "the run is named after it";
    pass();
    pass();
    pass();
    // Three passes are one for the start time and two steps of 0.25 s, so progress is 0.5: size
    // goes from (10, 20) towards (30, 0) and stands at (20, 10).
    EXPECT_EQ(registry.get(gauge(), c.property), c.halfway);
    pass();
    pass();
  }
  // The goal's fourth number was 1, yet the colour keeps the 0.5 it began with, at the end of the
  // run as well as halfway.
  EXPECT_EQ(gauge().color, (Vec4{1.0f, 1.0f, 1.0f, 0.5f}));
  EXPECT_EQ(gauge().size, (Vec2{30.0f, 0.0f}));
}

TEST_F(ActionTest, SizeActionAndObjectTargets) {
  frame::CSizeAction2 grow(gaugeTarget(), {20.0f, 40.0f}, 0.5);
  grow.start();
  // Half a second takes three passes: one for the start time and two steps of a quarter.
  for (int i = 0; i < 3; ++i) pass();
  EXPECT_EQ(gauge().size, (Vec2{20.0f, 40.0f}));

  object->setPosition({0.0f, 0.0f, 9.0f});
  frame::CAnimatePropertyAction slide(std::make_shared<frame::ObjectProperties>(object), "position",
                                      Vec3{8.0f, 4.0f, 9.0f}, 0.5);
  slide.start();
  pass();
  pass();
  EXPECT_EQ(object->position(), (Vec3{4.0f, 2.0f, 9.0f}));
}

TEST_F(ActionTest, BadPropertiesAreWarnedAboutAndFailAsTaskErrors) {
  struct Case {
    const char* property;
    engine::Value goal;
    bool warned;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"nothing", 1.0, true, "Error: \tunknown property for target: nothing"},
      {"alpha", Vec2{1.0f, 1.0f}, false, "Error: \tgoal of alpha is not a number"},
      {"offset", Vec2{1.0f, 1.0f}, false, "Error: \tgoal of offset is not a 3D vector"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    const testlog::Capture log;
    frame::CAnimatePropertyAction animate(gaugeTarget(), c.property, c.goal, 1.0);
    // The constructor already warns of an unknown name, whereas a goal of the wrong kind is silent
    // here and shows up only when the run wakes.
    EXPECT_EQ(log.lines() == std::vector<std::string>{"WARNING: unknown property for target"}, c.warned);
    animate.start();
    pass();
    pass();
    const auto lines = log.lines();
    // Fatal, because with fewer than three lines the unsigned size() - 3 below would wrap round to
    // a huge index.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], std::string("Error in thread: ") + c.property);
    EXPECT_EQ(lines[lines.size() - 2], c.error);
  }
}

TEST_F(ActionTest, DestroyingAnActionEndsItsRun) {
  object->setPosition({});
  int finished = 0;
  {
    auto move = std::make_unique<frame::CMoveAction>(object, Vec3{100.0f, 0.0f, 0.0f}, 1.0);
    countRaises(move->finish, finished);
    move->start();
    pass();
    pass();
  }
  // The action is gone after reaching x = 25. Unlike stop, its destruction raises no finish, and
  // these passes would expose a run still moving the object.
  pass();
  pass();
  EXPECT_FLOAT_EQ(object->position().x, 25.0f);
  EXPECT_EQ(finished, 0);
}

TEST(Easing, CurvesAtTheirLandmarks) {
  struct Case {
    const char* what;
    frame::Easing curve;
    double p;
    double value;
  };
  // The inertia values here and in the run test lie on p + 2.5p^2 - 2.5p^3, whose highest point is
  // near p = 0.828. The bump is symmetric about 0.5, so 0.4 and 0.6 both give one half.
  const std::vector<Case> cases = {
      {"none", frame::EASING_NONE, 0.3, 0.3},
      {"in", frame::EASING_IN, 0.5, 0.25},
      {"out", frame::EASING_OUT, 0.5, 0.875},
      {"out end", frame::EASING_OUT, 1.0, 1.0},
      {"inout", frame::EASING_INOUT, 0.5, 0.5},
      {"inout quarter", frame::EASING_INOUT, 0.25, 0.15625},
      {"inertia end", frame::EASING_INERTIA, 1.0, 1.0},
      {"inertia top", frame::EASING_INERTIA, 0.828, 1.1228},
      {"bump top", frame::EASING_BUMP, 0.5, 1.0},
      {"bump half", frame::EASING_BUMP, 0.4, 0.5},
      {"bump half after", frame::EASING_BUMP, 0.6, 0.5},
      {"bump end", frame::EASING_BUMP, 1.0, std::pow(2.0, -25.0)},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve(c.p), c.value, 1e-4) << c.what;
}

TEST(Easing, RoundAndQuantize) {
  struct Case {
    double x;
    double rounded;
  };
  // Halves go up, not away from zero: -2.5 becomes -2, where std::round would give -3.
  for (const Case& c : std::vector<Case>{{2.5, 3.0}, {-2.5, -2.0}, {2.4, 2.0}, {-2.6, -3.0}, {7.0, 7.0}})
    EXPECT_EQ(frame::round(c.x), c.rounded) << c.x;
  struct Step {
    double x, step, quantized;
  };
  // The step is taken downwards for negative numbers too, so -1 by 5 gives -5 and not 0, while an
  // exact multiple stays as it is.
  for (const Step& c : std::vector<Step>{{7.0, 5.0, 5.0}, {-1.0, 5.0, -5.0}, {10.0, 5.0, 10.0}, {0.3, 0.25, 0.25}})
    EXPECT_EQ(frame::quantize(c.x, c.step), c.quantized) << c.x << " by " << c.step;
}

TEST(Easing, RandomfStaysInRangeAndFollowsItsSource) {
  // Two generators with one seed are drawn from in turn, so equal results need each call to take
  // the same amount from its source.
  std::mt19937_64 a(7), b(7);
  for (int i = 0; i < 100; ++i) {
    const double r = frame::randomf(-2.0, 3.0, a);
    EXPECT_GE(r, -2.0);
    EXPECT_LT(r, 3.0);
    EXPECT_EQ(r, frame::randomf(-2.0, 3.0, b)) << "the same seed gives the same numbers";
  }
}

}  // namespace
