#include "platform/Clock.h"

#include <chrono>

namespace platform {

namespace {
constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
constexpr std::int64_t kFramesPerSecond = 60;
constexpr double kUnixTimeOf2000 = 946684800.0;
}  // namespace

Clock::Clock(bool stepped) : stepped_(stepped) {}

Timestamp Clock::timestamp() const {
  if (stepped_) {
    // Computed from the frame count, so no rounding error piles up over a long run.
    const auto frames = static_cast<std::int64_t>(frames_);
    const std::int64_t nanos = (frames % kFramesPerSecond) * kNanosPerSecond / kFramesPerSecond;
    return {kSteppedStartSeconds + frames / kFramesPerSecond, nanos};
  }
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  return {nanos / kNanosPerSecond, nanos % kNanosPerSecond};
}

double Clock::secondsSince2000() const {
  if (stepped_) {
    return kSteppedStartSince2000 + static_cast<double>(frames_ / kFramesPerSecond) +
           static_cast<double>(frames_ % kFramesPerSecond) / static_cast<double>(kFramesPerSecond);
  }
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since).count() - kUnixTimeOf2000;
}

void Clock::frameShown() {
  if (stepped_) ++frames_;
}

}  // namespace platform
