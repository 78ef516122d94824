#include "platform/Clock.h"

#include <chrono>

namespace platform {

namespace {
constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
constexpr std::int64_t kFramesPerSecond = 60;
constexpr double kUnixTimeOf2000 = 946684800.0;

// A clock's time since its epoch as a timestamp (whole seconds, then 0..1e9 nanoseconds).
template <typename ClockType>
Timestamp now() {
  const auto since = ClockType::now().time_since_epoch();
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  std::int64_t seconds = nanos / kNanosPerSecond;
  std::int64_t rest = nanos % kNanosPerSecond;
  if (rest < 0) {  // a wall clock set before 1970
    rest += kNanosPerSecond;
    --seconds;
  }
  return {seconds, rest};
}

}  // namespace

Clock::Clock(bool stepped) : stepped_(stepped) {}

Timestamp Clock::steppedTime(std::int64_t startSeconds) const {
  // Computed from the frame count, so no rounding error piles up over a long run.
  const auto frames = static_cast<std::int64_t>(frames_);
  const std::int64_t nanos = (frames % kFramesPerSecond) * kNanosPerSecond / kFramesPerSecond;
  return {startSeconds + frames / kFramesPerSecond, nanos};
}

Timestamp Clock::timestamp() const {
  return stepped_ ? steppedTime(kSteppedStartSeconds) : now<std::chrono::steady_clock>();
}

Timestamp Clock::wallTimestamp() const {
  return stepped_ ? steppedTime(kSteppedStartUnixSeconds) : now<std::chrono::system_clock>();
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
