#pragma once
// Holds frames to a rate where vsync does not: a window without vsync would otherwise draw as
// fast as the machine can, for nothing. Each frame waits until its slot; a frame that comes late
// starts the count again rather than letting the next ones rush to catch up.

#include <chrono>

namespace platform {

class FrameCap {
 public:
  using Clock = std::chrono::steady_clock;
  // Frames per second; 0 or less holds nothing.
  void setRate(double framesPerSecond);
  double rate() const { return rate_; }
  // The slot of the frame after one presented at `now`: how long to wait from now (zero when
  // late). Moves the count on.
  Clock::duration next(Clock::time_point now);
  // Waits for the next slot (sleeps).
  void wait();

 private:
  double rate_ = 0.0;
  Clock::duration period_{};
  Clock::time_point due_{};
};

}  // namespace platform
