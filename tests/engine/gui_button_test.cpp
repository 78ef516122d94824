// What a GUI button answers over sequences of touches, frame by frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/ButtonTracker.h"
#include "engine/input/Input.h"

namespace {

using engine::ButtonState;
using platform::TouchPhase;

// One frame of input: the touch events that arrive in it (GUI points; the space below maps GUI
// to screen one to one, offset by half the screen) and the seconds since the previous frame.
struct TouchStep {
  TouchPhase phase;
  float x, y;
};
struct Frame {
  std::vector<TouchStep> touches;
  double dt = 1.0 / 60.0;
};

struct Case {
  std::string name;
  std::vector<Frame> frames;
  std::vector<ButtonState> expected;  // one answer per frame
};

// The button: top-left (-100, -50), 200 x 100 GUI units.
constexpr engine::GuiRect kButton{-100.0f, -50.0f, 200.0f, 100.0f};

std::vector<ButtonState> run(const std::vector<Frame>& frames) {
  const engine::GuiSpace space = engine::GuiSpace::forScreen(1024.0f, 1024.0f);
  engine::Input input;
  engine::ButtonTracker tracker;
  double now = 0.0;
  std::vector<ButtonState> answers;
  for (const Frame& f : frames) {
    now += f.dt;
    input.beginFrame();
    tracker.beginFrame(now);
    for (const TouchStep& t : f.touches) {
      platform::Event e;
      e.kind = platform::Event::Kind::Touch;
      e.touchId = 3;
      e.phase = t.phase;
      const engine::Vec2 screen = space.guiToScreen({t.x, t.y});
      e.x = screen.x;
      e.y = screen.y;
      input.handle(e);
    }
    answers.push_back(tracker.evaluate(kButton, input.touches(), space, now));
  }
  return answers;
}

TEST(GuiButton, AnswersOverTouchSequences) {
  using S = ButtonState;
  const Frame none{};
  const Frame pressIn{{{TouchPhase::Began, 0, 0}}};
  const Frame releaseIn{{{TouchPhase::Ended, 10, 10}}};
  const Frame tapIn{{{TouchPhase::Began, 0, 0}, {TouchPhase::Ended, 0, 0}}};
  const Frame slideOut{{{TouchPhase::Moved, 400, 0}}};
  const Frame releaseOut{{{TouchPhase::Ended, 400, 0}}};
  const Frame slideBack{{{TouchPhase::Moved, 0, 0}}};
  const Frame pressOut{{{TouchPhase::Began, 400, 0}}};
  const Frame late{{}, 0.5};

  const std::vector<Case> cases = {
      {"nothing touched", {none, none}, {S::Idle, S::Idle}},
      {"press and release inside", {pressIn, none, releaseIn, none}, {S::Held, S::Held, S::Clicked, S::Idle}},
      {"tap within one frame", {tapIn, none}, {S::Clicked, S::Idle}},
      {"press, slide off, release outside", {pressIn, slideOut, releaseOut, none},
       {S::Held, S::Held, S::Idle, S::Idle}},
      {"slide off and back, release inside", {pressIn, slideOut, slideBack, releaseIn},
       {S::Held, S::Held, S::Held, S::Clicked}},
      {"began outside, slid in, released inside", {pressOut, slideBack, releaseIn}, {S::Idle, S::Idle, S::Idle}},
      {"two clicks within 0.3 s", {tapIn, none, pressIn, releaseIn},
       {S::Clicked, S::Idle, S::Held, S::DoubleClicked}},
      {"a third click starts a new pair", {tapIn, tapIn, tapIn}, {S::Clicked, S::DoubleClicked, S::Clicked}},
      {"two clicks too far apart", {tapIn, late, tapIn}, {S::Clicked, S::Idle, S::Clicked}},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.frames), c.expected) << c.name;
}

TEST(GuiButton, ButtonsAskedTwiceInAFrameAgree) {
  // Two overlapping buttons over the same click: neither takes the other's click as its pair.
  const engine::GuiSpace space = engine::GuiSpace::forScreen(1024.0f, 1024.0f);
  engine::Input input;
  engine::ButtonTracker tracker;
  tracker.beginFrame(0.0);
  for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
    platform::Event e;
    e.kind = platform::Event::Kind::Touch;
    e.phase = phase;
    e.x = 512.0f;
    e.y = 512.0f;
    input.handle(e);
  }
  EXPECT_EQ(tracker.evaluate(kButton, input.touches(), space, 0.0), ButtonState::Clicked);
  EXPECT_EQ(tracker.evaluate(kButton, input.touches(), space, 0.0), ButtonState::Clicked);
}

}  // namespace
