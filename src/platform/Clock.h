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
  // Monotonic time.
  Timestamp timestamp() const;
  // Wall-clock seconds since 2000-01-01 00:00 UTC.
  double secondsSince2000() const;
  // Called once per presented frame; moves a stepped clock on by 1/60 s.
  void frameShown();

  // Where a stepped clock starts.
  static constexpr std::int64_t kSteppedStartSeconds = 1000;
  static constexpr double kSteppedStartSince2000 = 757382400.0;  // 2024-01-01 00:00 UTC

 private:
  bool stepped_;
  std::uint64_t frames_ = 0;
};

}  // namespace platform
