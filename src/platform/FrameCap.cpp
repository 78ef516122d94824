#include "platform/FrameCap.h"

#include <thread>

namespace platform {

void FrameCap::setRate(double framesPerSecond) {
  rate_ = framesPerSecond > 0.0 ? framesPerSecond : 0.0;
  period_ = rate_ > 0.0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate_))
                        : Clock::duration{};
  due_ = {};
}

FrameCap::Clock::duration FrameCap::next(Clock::time_point now) {
  if (rate_ <= 0.0) return Clock::duration{};
  // First frame, or more than a whole frame late: the slots start again from now.
  if (due_ == Clock::time_point{} || now > due_ + period_) due_ = now;
  const Clock::duration wait = due_ > now ? due_ - now : Clock::duration{};
  due_ += period_;
  return wait;
}

void FrameCap::wait() {
  const Clock::duration pause = next(Clock::now());
  if (pause > Clock::duration{}) std::this_thread::sleep_for(pause);
}

}  // namespace platform
