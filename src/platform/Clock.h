#pragma once
// The platform's clocks. A real clock reads the machine; a stepped one (headless runs) starts at
// fixed values and advances by exactly one frame of 1/60 s at each shown frame, so runs repeat.

#include <cstdint>

#include "platform/Platform.h"

namespace platform {

class Clock {
 public:
  explicit Clock(bool stepped);

  bool stepped() const { return stepped_; }
  // Monotonic time: for lengths of time within this process; it restarts with the machine.
  Timestamp timestamp() const;
  // Wall-clock time since 1970-01-01 00:00 UTC: for times that are stored. It may jump when the
  // machine's clock is set.
  Timestamp wallTimestamp() const;
  // Wall-clock seconds since 2000-01-01 00:00 UTC.
  double secondsSince2000() const;
  // Called once per presented frame; moves a stepped clock on by 1/60 s.
  void frameShown();

  // Where a stepped clock starts: its monotonic time, and its wall clock at 2024-01-01 00:00 UTC.
  static constexpr std::int64_t kSteppedStartSeconds = 1000;
  static constexpr double kSteppedStartSince2000 = 757382400.0;
  static constexpr std::int64_t kSteppedStartUnixSeconds = 946684800 + static_cast<std::int64_t>(kSteppedStartSince2000);

 private:
  // A stepped clock's time: startSeconds plus the frames shown so far.
  Timestamp steppedTime(std::int64_t startSeconds) const;

  bool stepped_;
  std::uint64_t frames_ = 0;
};

}  // namespace platform
