// Frames held to a rate: each waits for its slot, a late one starts the count again, no rate
// holds nothing.

#include <chrono>

#include <gtest/gtest.h>

#include "platform/FrameCap.h"

namespace {

using namespace std::chrono_literals;
using Clock = platform::FrameCap::Clock;

TEST(FrameCap, FramesWaitForTheirSlot) {
  platform::FrameCap cap;
  const Clock::time_point t0 = Clock::now();
  EXPECT_EQ(cap.next(t0), Clock::duration::zero()) << "no rate: nothing waits";
  cap.setRate(50.0);  // a slot every 20 ms
  struct Step {
    std::chrono::milliseconds presentedAt;  // after t0
    std::chrono::milliseconds wait;
  };
  const Step steps[] = {
      {0ms, 0ms},     // the first frame starts the slots
      {5ms, 15ms},    // early: waits for the 20 ms slot
      {20ms, 20ms},   // presented at its slot: waits for the next at 40
      {41ms, 19ms},   // a little late: the slot after stays at 60
      {130ms, 0ms},   // more than a frame late: slots start again at 130
      {135ms, 15ms},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.presentedAt.count());
    const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(cap.next(t0 + s.presentedAt));
    EXPECT_NEAR(static_cast<double>(wait.count()), static_cast<double>(std::chrono::microseconds(s.wait).count()), 1.0);
  }
  cap.setRate(0.0);
  EXPECT_EQ(cap.next(t0 + 140ms), Clock::duration::zero());
}

}  // namespace
