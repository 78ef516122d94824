#pragma once
// Small building blocks for making sounds: a seeded noise source, oscillators with a running
// phase, one-pole filters and envelope curves. Everything is deterministic.

#include <cmath>
#include <cstdint>

#include "Wave.h"

namespace sfx {

constexpr double kTau = 6.283185307179586;

// xorshift noise in -1..1; the same seed always gives the same sound.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed * 2654435761u + 1) {}
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<float>(static_cast<double>(state_ >> 11) / 4503599627370496.0 - 1.0);
  }

 private:
  std::uint64_t state_;
};

// An oscillator whose frequency may change every sample without clicks.
class Phase {
 public:
  // Advances by one sample at a frequency in Hz and answers the phase in 0..1.
  double step(double hz) {
    phase_ += hz / kRate;
    phase_ -= std::floor(phase_);
    return phase_;
  }
  double value() const { return phase_; }

 private:
  double phase_ = 0.0;
};

inline float sine(double phase) { return static_cast<float>(std::sin(kTau * phase)); }
inline float square(double phase, double duty = 0.5) { return phase < duty ? 1.0f : -1.0f; }
inline float saw(double phase) { return static_cast<float>(2.0 * phase - 1.0); }
inline float triangle(double phase) { return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase); }

// One-pole low-pass; cutoff in Hz may change per sample.
class LowPass {
 public:
  float step(float in, double cutoff) {
    const double a = 1.0 - std::exp(-kTau * cutoff / kRate);
    y_ += static_cast<float>(a) * (in - y_);
    return y_;
  }

 private:
  float y_ = 0.0f;
};

class HighPass {
 public:
  float step(float in, double cutoff) { return in - low_.step(in, cutoff); }

 private:
  LowPass low_;
};

// Resonant band-pass (state-variable filter), for knocks and formants.
class BandPass {
 public:
  float step(float in, double hz, double q) {
    const double f = 2.0 * std::sin(kTau * 0.5 * hz / kRate);
    low_ += static_cast<float>(f) * band_;
    const float high = in - low_ - static_cast<float>(1.0 / q) * band_;
    band_ += static_cast<float>(f) * high;
    return band_;
  }

 private:
  float low_ = 0.0f, band_ = 0.0f;
};

// Exponential decay to about -60 dB after `seconds`.
inline float decay(double t, double seconds) { return static_cast<float>(std::exp(-6.9 * t / seconds)); }
// Rise over `attack` seconds, then exponential decay.
inline float pluck(double t, double attack, double seconds) {
  return t < attack ? static_cast<float>(t / attack) : decay(t - attack, seconds);
}
inline double lerp(double a, double b, double t) { return a + (b - a) * t; }
// A level in dB as a factor.
inline float gainOf(double dB) { return static_cast<float>(std::pow(10.0, dB / 20.0)); }
// Frequency of a MIDI note number.
inline double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

}  // namespace sfx
