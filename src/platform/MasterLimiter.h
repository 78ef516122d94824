#pragma once
// The soft limiter on the mixer's master output, with the counts that show whether it had work.
//
// A peak follower (instant attack, exponential release) drives one gain shared by every channel
// of a frame. Up to the knee the gain is exactly 1, so a mix that stays below it passes bit for
// bit; above it the follower's level is bent smoothly (tanh) towards the ceiling, so the output
// never reaches full scale however loud the mix. No randomness and no look-ahead: the same input
// always gives the same output, at one multiply per sample (and one tanh per frame while
// limiting). Not thread-safe: the mixer calls it from its audio thread only.

#include <cstddef>

#include "platform/Platform.h"

namespace platform {

class MasterLimiter {
 public:
  static constexpr float kKnee = 0.7f;      // about -3 dBFS: below it nothing changes
  static constexpr float kCeiling = 0.97f;  // about -0.3 dBFS: the output stays under it
  static constexpr double kReleaseSeconds = 0.08;

  // channels interleaved per frame (1 or more), rate in frames a second.
  MasterLimiter(int channels, int rate);

  // Limits frames × channels interleaved samples in place and counts them.
  void process(float* samples, std::size_t frames);
  // Counts and peaks of everything processed so far.
  const MixReport& report() const { return report_; }

 private:
  // The level the follower's level leaves the limiter at.
  static float shaped(float level);

  int channels_;
  float releasePerFrame_;  // how much of its level the follower keeps from one frame to the next
  float level_ = 0.0f;     // the peak follower
  MixReport report_;
};

}  // namespace platform
