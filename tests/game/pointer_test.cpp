// The controller pointer: moved by the d-pad once per frame, gliding and fading when let go,
// kept inside the screen, and tapping with "joystick a".

#include <gtest/gtest.h>

#include <cmath>

#include "../engine/render_fakes.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "frame/Screen.h"
#include "frame/mthread.h"
#include "frame/pointer.h"

namespace {

// Runs the pointer's step on a real engine over a fake platform. A test passes key changes to
// frame, which runs the pointer once, and reads the result from the global controllerPointer.
// Touches are sent by a scheduled task, so a test about taps must also update mthread before it
// looks at the platform's events.
class Pointer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock reads this fixture's engine, so TearDown has to replace it before the engine is
    // destroyed.
    frame::createScheduler([this] { return engine_.worldTime(); });
    frame::Screen.min = {-512, -900};
    frame::Screen.max = {512, 900};
    // The pointer is global and would otherwise start with the last test's place and speed.
    frame::controllerPointer = frame::ControllerPointer{};
    connect();
  }
  void TearDown() override { frame::createScheduler([] { return 0.0; }); }

  void connect() {
    platform::Event e;
    e.kind = platform::Event::Kind::ControllerAdded;
    // The controller's id travels in touchId; its removal must name the same one.
    e.touchId = 7;
    input().handle(e);
  }
  void key(const std::string& name, bool down) {
    platform::Event e;
    e.kind = down ? platform::Event::Kind::KeyDown : platform::Event::Kind::KeyUp;
    e.name = name;
    input().handle(e);
  }
  // One frame of the pointer: the input's frame starts, keys change, the pointer runs.
  void frame(std::initializer_list<std::pair<const char*, bool>> keys = {}) {
    // Comes before the keys, so that a press belongs to the frame in which the pointer looks for
    // it.
    input().beginFrame();
    for (const auto& [name, down] : keys) key(name, down);
    frame::doMousePointer();
  }
  engine::Input& input() { return engine_.input(); }

  fakes::Platform platform_;
  // Declared after platform_, which it refers to: it is built later and destroyed first.
  engine::Engine engine_{platform_};
};

TEST_F(Pointer, UpWinsOverDownAndLeftOverRight) {
  frame({{"joystick up", true}, {"joystick down", true}, {"joystick left", true}, {"joystick right", true}});
  EXPECT_FLOAT_EQ(frame::controllerPointer.vy, -70.0f);
  EXPECT_FLOAT_EQ(frame::controllerPointer.vx, -70.0f);
  EXPECT_FLOAT_EQ(frame::controllerPointer.alpha, 1.0f);
}

TEST_F(Pointer, GlidesThenFadesOnceNearlyStill) {
  frame({{"joystick right", true}});
  frame({{"joystick right", false}});
  // One frame after the release the speed is 56. At 0.8 per frame it drops below 1 on the 19th
  // further frame and is about 0.07 after the 30 below.
  EXPECT_FLOAT_EQ(frame::controllerPointer.vx, 70.0f * 0.8f);
  EXPECT_FLOAT_EQ(frame::controllerPointer.alpha, 1.0f) << "still too fast to fade";
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_LT(std::abs(frame::controllerPointer.vx), 1.0f);
  EXPECT_LT(frame::controllerPointer.alpha, 1.0f);
  EXPECT_GT(frame::controllerPointer.alpha, 0.0f);
}

TEST_F(Pointer, StaysInsideTheScreen) {
  for (int i = 0; i < 200; ++i) frame({{"joystick left", true}, {"joystick up", true}});
  EXPECT_FLOAT_EQ(frame::controllerPointer.x, -512.0f);
  EXPECT_FLOAT_EQ(frame::controllerPointer.y, -900.0f);
}

TEST_F(Pointer, JoystickATapsOnceWhereThePointerIs) {
  frame({{"joystick a", true}});
  // Cleared before the update, so that the two events counted are the tap's own.
  platform_.events.clear();
  frame::mthread().update();  // the task that sends the touches
  ASSERT_EQ(platform_.events.size(), 2u);
  EXPECT_EQ(platform_.events[0].phase, platform::TouchPhase::Began);
  EXPECT_EQ(platform_.events[1].phase, platform::TouchPhase::Ended);
  for (const auto& e : platform_.events) {
    EXPECT_EQ(e.touchId, 1000);
    // No direction was pressed, so the pointer is still at its starting place, the origin.
    const engine::Vec2 at = engine_.gui().guiToTouch({0, 0});
    EXPECT_FLOAT_EQ(e.x, at.x);
    EXPECT_FLOAT_EQ(e.y, at.y);
  }
}

TEST_F(Pointer, DoesNothingWithoutAController) {
  platform::Event e;
  e.kind = platform::Event::Kind::ControllerRemoved;
  e.touchId = 7;
  input().handle(e);
  frame({{"joystick a", true}, {"joystick up", true}});
  // Gives a wrongly started tap the chance to send its touches; without this the empty list would
  // prove nothing.
  frame::mthread().update();
  EXPECT_FLOAT_EQ(frame::controllerPointer.vy, 0.0f);
  EXPECT_TRUE(platform_.events.empty());
}

}  // namespace
