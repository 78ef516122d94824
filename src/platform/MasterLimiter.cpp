#include "platform/MasterLimiter.h"

#include <algorithm>
#include <cmath>

namespace platform {

MasterLimiter::MasterLimiter(int channels, int rate)
    : channels_(std::max(1, channels)),
      releasePerFrame_(static_cast<float>(std::exp(-1.0 / (kReleaseSeconds * std::max(1, rate))))) {}

float MasterLimiter::shaped(float level) {
  if (level <= kKnee) return level;
  constexpr float room = kCeiling - kKnee;
  return kKnee + room * std::tanh((level - kKnee) / room);
}

void MasterLimiter::process(float* samples, std::size_t frames) {
  const auto channels = static_cast<std::size_t>(channels_);
  for (std::size_t f = 0; f < frames; ++f) {
    float* frame = samples + f * channels;
    float peak = 0.0f;
    for (std::size_t c = 0; c < channels; ++c) {
      float& x = frame[c];
      if (!std::isfinite(x)) {
        // A broken decoder's sample: silence, counted as the clip it would have been.
        x = 0.0f;
        ++report_.overBeforeLimiter;
        continue;
      }
      const float a = std::fabs(x);
      if (a >= 1.0f) ++report_.overBeforeLimiter;
      peak = std::max(peak, a);
    }
    report_.peakBeforeLimiter = std::max(report_.peakBeforeLimiter, peak);
    level_ = std::max(peak, level_ * releasePerFrame_);
    if (level_ > kKnee) {
      // Every sample of the frame is at most level_, so each ends at most at shaped(level_).
      const float gain = shaped(level_) / level_;
      for (std::size_t c = 0; c < channels; ++c) frame[c] *= gain;
      report_.limited += channels;
    } else {
      // Below the knee the follower's memory changes nothing: it only matters again once a
      // peak passes the knee, and then that peak sets it.
      level_ = 0.0f;
    }
    for (std::size_t c = 0; c < channels; ++c) {
      const float a = std::fabs(frame[c]);
      if (a >= 1.0f) ++report_.clipped;
      report_.peak = std::max(report_.peak, a);
    }
  }
  report_.frames += frames;
}

}  // namespace platform
