// Input: touches across frames, held and pressed keys, controllers.

#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace {

using platform::Event;
using platform::TouchPhase;

// Leaves the fields a touch does not use at Event's own defaults; x and y are the touch's place at
// this event, not a movement since the last one.
Event touch(int id, TouchPhase phase, float x, float y) {
  Event e;
  e.kind = Event::Kind::Touch;
  e.touchId = id;
  e.phase = phase;
  e.x = x;
  e.y = y;
  return e;
}

Event key(Event::Kind kind, const std::string& name) {
  Event e;
  e.kind = kind;
  e.name = name;
  return e;
}

TEST(Input, TouchesLiveFromBeganUntilTheFrameAfterEnded) {
  engine::Input input;
  input.beginFrame();
  input.handle(touch(1, TouchPhase::Began, 10, 20));
  ASSERT_NE(input.touch(1), nullptr);
  EXPECT_TRUE(input.touch(1)->began);
  EXPECT_TRUE(input.touch(1)->down());

  // beginFrame() ages the state: it clears began from the frame before but keeps the touch, so
  // calling it is what separates one frame from the next here.
  input.beginFrame();
  input.handle(touch(1, TouchPhase::Moved, 30, 40));
  const engine::Touch* t = input.touch(1);
  EXPECT_FALSE(t->began);
  EXPECT_TRUE(t->moved);
  EXPECT_FLOAT_EQ(t->position.x, 30.0f);
  EXPECT_FLOAT_EQ(t->start.x, 10.0f);

  input.beginFrame();
  // The ended touch stays in the list, no longer down, so code that polls once a frame still sees
  // the release; the next beginFrame() drops it.
  input.handle(touch(1, TouchPhase::Ended, 35, 45));
  EXPECT_TRUE(input.touch(1)->ended);
  EXPECT_FALSE(input.touch(1)->down());
  EXPECT_EQ(input.touches().size(), 1u);

  input.beginFrame();
  EXPECT_EQ(input.touch(1), nullptr);
  EXPECT_TRUE(input.touches().empty());
}

TEST(Input, TouchesComeInIdOrderAndUnseenOnesStartWhereTheyAre) {
  engine::Input input;
  input.beginFrame();
  // Id 7 arrives first yet comes out second: the order is by id, not by arrival.
  input.handle(touch(7, TouchPhase::Began, 0, 0));
  input.handle(touch(2, TouchPhase::Moved, 5, 6));  // its began was never seen
  const auto touches = input.touches();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].id, 2);
  EXPECT_FLOAT_EQ(touches[0].start.y, 6.0f);
  EXPECT_EQ(touches[1].id, 7);
}

TEST(Input, KeysAreHeldUntilReleasedAndPressedOnlyInTheirFrame) {
  engine::Input input;
  input.beginFrame();
  input.handle(key(Event::Kind::KeyDown, "joystick a"));
  EXPECT_TRUE(input.keyHeld("joystick a"));
  EXPECT_TRUE(input.keyPressed("joystick a"));

  input.beginFrame();
  input.handle(key(Event::Kind::KeyDown, "joystick a"));  // a repeat
  EXPECT_TRUE(input.keyHeld("joystick a"));
  EXPECT_FALSE(input.keyPressed("joystick a"));

  input.beginFrame();
  input.handle(key(Event::Kind::KeyUp, "joystick a"));
  input.handle(key(Event::Kind::KeyDown, "space"));
  // keyPressed() remembers the press itself, not the held state at the end of the frame, so a tap
  // shorter than a frame is not lost.
  input.handle(key(Event::Kind::KeyUp, "space"));  // down and up in one frame
  EXPECT_FALSE(input.keyHeld("joystick a"));
  EXPECT_FALSE(input.keyHeld("space"));
  EXPECT_TRUE(input.keyPressed("space"));
}

TEST(Input, CountsConnectedControllers) {
  engine::Input input;
  Event added;
  added.kind = Event::Kind::ControllerAdded;
  // Controller events carry the controller's id in touchId; counting goes by id, so 4, 4, 5 makes
  // two.
  added.touchId = 4;
  input.handle(added);
  input.handle(added);  // the same controller twice counts once
  added.touchId = 5;
  input.handle(added);
  EXPECT_EQ(input.controllerCount(), 2);
  Event removed;
  removed.kind = Event::Kind::ControllerRemoved;
  removed.touchId = 4;
  input.handle(removed);
  EXPECT_EQ(input.controllerCount(), 1);
}

}  // namespace
