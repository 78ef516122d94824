// The master output's limiter: it never lets a sample reach full scale, leaves a mix below its
// knee untouched, recovers after a peak, and gives the same output however the stream is cut
// into buffers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "platform/MasterLimiter.h"

namespace {

using platform::MasterLimiter;

constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;

// Interleaved stereo: the same signal on both channels, the right one a little quieter.
std::vector<float> stereo(double seconds, const std::function<double(double)>& signal) {
  // A fraction of a frame is cut off; 0.5 s gives 22050 frames, or 44100 samples.
  const auto frames = static_cast<std::size_t>(seconds * kRate);
  std::vector<float> out(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const double v = signal(static_cast<double>(i) / kRate);
    out[2 * i] = static_cast<float>(v);
    out[2 * i + 1] = static_cast<float>(0.8 * v);
  }
  return out;
}

double sine(double hz, double t) { return std::sin(kTau * hz * t); }

// Takes the largest magnitude over both channels, 0 for an empty buffer. A NaN would go unnoticed,
// since std::max keeps p when the comparison is false.
float peakOf(const std::vector<float>& samples) {
  float p = 0.0f;
  for (float s : samples) p = std::max(p, std::fabs(s));
  return p;
}

// Signals on both sides of the knee go through a new limiter, and its report is checked against
// figures worked out from the buffers. At 441 Hz a cycle is exactly 100 frames, so the sine's
// crests fall on samples. The spike compares a rounded frame number because t * kRate may miss the
// whole number slightly.
TEST(MasterLimiter, NoInputLeavesItAtFullScale) {
  struct Case {
    const char* name;
    std::function<double(double)> signal;
    bool touched;  // whether the limiter has to turn anything down
  } cases[] = {
      {"silence", [](double) { return 0.0; }, false},
      {"a quiet sine", [](double t) { return 0.5 * sine(440, t); }, false},
      {"a sine just under the knee", [](double t) { return 0.69 * sine(440, t); }, false},
      {"a full-scale square", [](double t) { return sine(440, t) >= 0.0 ? 1.0 : -1.0; }, true},
      {"a full-scale sine", [](double t) { return sine(441, t); }, true},
      {"four full-scale sources", [](double t) { return sine(110, t) + sine(220, t) + sine(331, t) + sine(447, t); },
       true},
      {"a single-sample spike", [](double t) { return std::lround(t * kRate) == 100 ? 8.0 : 0.0; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> in = stereo(0.5, c.signal);
    // process() works in place, so the input is kept for the comparisons.
    std::vector<float> out = in;
    MasterLimiter limiter(2, kRate);
    // The length is in frames, hence half the number of samples.
    limiter.process(out.data(), out.size() / 2);
    const platform::MixReport& r = limiter.report();
    EXPECT_LT(peakOf(out), 1.0f);
    EXPECT_LE(peakOf(out), MasterLimiter::kCeiling + 1e-6f);
    EXPECT_EQ(r.clipped, 0u);
    EXPECT_EQ(r.frames, in.size() / 2);
    EXPECT_FLOAT_EQ(r.peakBeforeLimiter, peakOf(in));
    EXPECT_FLOAT_EQ(r.peak, peakOf(out));
    // Counts samples, not frames: the spike is 8.0 on the left and 6.4 on the right and counts
    // twice, while the square reaches 1.0 on the left alone and counts 22050 times.
    EXPECT_EQ(r.overBeforeLimiter, static_cast<std::uint64_t>(std::count_if(in.begin(), in.end(), [](float x) {
                return std::fabs(x) >= 1.0f;
              })));
    EXPECT_EQ(r.limited > 0, c.touched);
    if (!c.touched) {
      EXPECT_EQ(out, in) << "a mix below the knee passes bit for bit";
    }
  }
}

TEST(MasterLimiter, LoudMixesAreSqueezedSmoothlyNotFlattened) {
  // Four full-scale sources keep their shape: the output is the input times a slowly moving
  // gain, so it still peaks close to the ceiling and is no square wave.
  std::vector<float> out = stereo(0.5, [](double t) { return 2.0 * sine(220, t) + 2.0 * sine(330, t); });
  MasterLimiter limiter(2, kRate);
  limiter.process(out.data(), out.size() / 2);
  EXPECT_GT(peakOf(out), 0.9f);
  std::size_t nearCeiling = 0;
  // The comparison adds 0 or 1, counting samples within one percent of the ceiling. Fewer than
  // 4410 of the 44100 may be there.
  for (float s : out) nearCeiling += std::fabs(s) > 0.99f * MasterLimiter::kCeiling;
  EXPECT_LT(nearCeiling, out.size() / 10) << "clipping would hold most of this wave at the ceiling";
}

TEST(MasterLimiter, AQuietSignalAfterASpikeComesBackUnchanged) {
  // The spike falls on frame 4410, at 0.1 s, where the sine crosses zero, so it is about 5 on the
  // left and 4 on the right.
  const auto signal = [](double t) { return 0.3 * sine(440, t) + (std::lround(t * kRate) == 4410 ? 5.0 : 0.0); };
  const std::vector<float> in = stereo(1.0, signal);
  std::vector<float> out = in;
  MasterLimiter limiter(2, kRate);
  limiter.process(out.data(), out.size() / 2);
  const std::size_t spike = 2 * 4410;
  EXPECT_LT(std::fabs(out[spike]), 1.0f);
  // Adding 2 reaches the next frame of the same channel, as the samples are interleaved.
  EXPECT_LT(std::fabs(out[spike + 2]), std::fabs(in[spike + 2])) << "just after the spike the gain is still down";
  // The follower falls from 5 to the knee in 0.08 s × ln(5 / 0.7), about 0.16 s.
  const std::size_t recovered = spike + 2 * static_cast<std::size_t>(0.2 * kRate);
  const std::vector<float> tailIn(in.begin() + static_cast<std::ptrdiff_t>(recovered), in.end());
  const std::vector<float> tailOut(out.begin() + static_cast<std::ptrdiff_t>(recovered), out.end());
  // Exact equality requires the gain to be back at one, not merely close to it.
  EXPECT_EQ(tailOut, tailIn);
  EXPECT_EQ(limiter.report().overBeforeLimiter, 2u) << "the spike on both channels";
}

TEST(MasterLimiter, TheSameStreamGivesTheSameOutputInAnyBuffers) {
  // The level drops from 1.5 to 0.3 halfway, so the buffer cuts fall both while the gain is held
  // down and while it recovers.
  const std::vector<float> in = stereo(0.5, [](double t) { return 1.5 * sine(180, t) * (t < 0.25 ? 1.0 : 0.2); });
  std::vector<float> whole = in, pieces = in;
  MasterLimiter one(2, kRate), other(2, kRate);
  one.process(whole.data(), whole.size() / 2);
  const std::size_t frames = in.size() / 2;
  // The piece sizes run 1, 4, 13, 40, 121, 364, 62 and so on, staying between 1 and 1031 frames.
  // The position advances by the size just used before the next one is worked out, and std::min
  // shortens the last piece to what is left.
  for (std::size_t at = 0, size = 1; at < frames; at += size, size = size * 3 % 1031 + 1)
    other.process(pieces.data() + 2 * at, std::min(size, frames - at));
  EXPECT_EQ(pieces, whole);
  // The count of limited samples must not depend on the cuts either.
  EXPECT_EQ(other.report().limited, one.report().limited);
}

TEST(MasterLimiter, BrokenSamplesBecomeSilence) {
  // Two frames, each pairing a broken sample with a good one. The good ones must come out
  // unchanged, so an infinity may not pull the gain down for its neighbour.
  std::vector<float> s = {0.1f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -0.1f};
  MasterLimiter limiter(2, kRate);
  limiter.process(s.data(), 2);
  EXPECT_EQ(s, (std::vector<float>{0.1f, 0.0f, 0.0f, -0.1f}));
  // The NaN and the infinity both count as over full scale, though they leave as zeros and are not
  // counted as clipped.
  EXPECT_EQ(limiter.report().overBeforeLimiter, 2u);
  EXPECT_EQ(limiter.report().clipped, 0u);
}

}  // namespace
