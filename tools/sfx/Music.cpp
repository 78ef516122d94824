#include "Music.h"

#include <array>
#include <cmath>
#include <vector>

#include "Dsp.h"

namespace sfx {
namespace {

constexpr double kBeat = 0.5;  // 120 beats a minute
constexpr double kEighth = kBeat / 2.0;
constexpr int kBars = 16;

Wave voice(double hz, double seconds, double duty, double cutoff, double vibrato) {
  Wave w(seconds + 0.15);
  Phase p, lfo;
  LowPass lp;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double wobble = 1.0 + vibrato * std::sin(kTau * lfo.step(5.5)) * std::min(1.0, t / 0.2);
    const float env = static_cast<float>(std::min(1.0, t / 0.005) * (t < seconds ? 1.0 - 0.35 * t / seconds : 0.65 * std::exp(-(t - seconds) / 0.03)));
    w[i] = lp.step(square(p.step(hz * wobble), duty), cutoff) * env;
  }
  return w;
}

Wave bass(double hz, double seconds) {
  Wave w(seconds + 0.05);
  Phase p;
  LowPass lp;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const float env = static_cast<float>(std::min(1.0, t / 0.004) * (t < seconds ? 1.0 : std::exp(-(t - seconds) / 0.01)));
    w[i] = lp.step(0.6f * triangle(p.step(hz)) + 0.4f * square(p.value(), 0.5), 700.0) * env;
  }
  return w;
}

Wave kick() {
  Wave w(0.3);
  Phase p;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    w[i] = sine(p.step(45.0 + 90.0 * std::exp(-t / 0.03))) * decay(t, 0.28) * static_cast<float>(std::min(1.0, t / 0.001));
  }
  return w;
}

Wave snare(std::uint64_t seed) {
  Wave w(0.2);
  Noise n(seed);
  BandPass bp;
  Phase p;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    w[i] = (bp.step(n.next(), 2000.0, 0.8) * 1.4f + 0.5f * sine(p.step(190.0)) * decay(t, 0.05)) * decay(t, 0.16) *
           static_cast<float>(std::min(1.0, t / 0.001));
  }
  return w;
}

Wave hat(std::uint64_t seed) {
  Wave w(0.05);
  Noise n(seed);
  HighPass hp;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    w[i] = hp.step(n.next(), 7000.0) * decay(t, 0.04) * static_cast<float>(std::min(1.0, t / 0.001));
  }
  return w;
}

// Chords by bar, as MIDI roots with a minor flag: C, Am, F, G, then C, Em, F, G; twice.
struct Chord {
  int root;
  bool minor;
};
constexpr std::array<Chord, 8> kChords = {{{48, false}, {45, true}, {41, false}, {43, false},
                                           {48, false}, {52, true}, {41, false}, {43, false}}};

// The tune in eighths, 8 bars; 0 is a rest, a negative note holds the one before.
constexpr std::array<int, 64> kTune = {
    72, 0, 76, 79, 81, 79, 76, 74,  76, 0, 72, 69, 72, -72, 0, 0,
    69, 72, 77, 76, 74, 72, 74, 0,  71, 74, 79, 77, 76, 74, 72, 71,
    72, 0, 76, 79, 84, 83, 81, 79,  83, -83, 79, 76, 71, 74, 76, 0,
    77, 76, 74, 72, 69, 72, 77, 81, 79, -79, 83, -83, 86, 0, 84, 0};

}  // namespace

Wave flyTheme() {
  const double bar = 4.0 * kBeat;
  Wave w(bar * kBars);
  for (int b = 0; b < kBars; ++b) {
    const double t0 = bar * b;
    const Chord c = kChords[static_cast<std::size_t>(b % 8)];
    const int third = c.minor ? 3 : 4;
    // Drums: kick on one and three, snare on two and four, hats on the eighths.
    for (int beat = 0; beat < 4; ++beat) {
      const double t = t0 + kBeat * beat;
      if (beat % 2 == 0) w.mixAround(kick(), t, 0.9f);
      else w.mixAround(snare(static_cast<std::uint64_t>(b * 4 + beat)), t, 0.35f);
      w.mixAround(hat(static_cast<std::uint64_t>(1000 + b * 8 + beat * 2)), t, 0.12f);
      w.mixAround(hat(static_cast<std::uint64_t>(1001 + b * 8 + beat * 2)), t + kEighth, 0.08f);
    }
    // Bass: root, root, fifth, octave in eighths.
    const int bassLine[8] = {0, 0, 12, 0, 7, 0, 12, 7};
    for (int e = 0; e < 8; ++e) {
      w.mixAround(bass(midiHz(c.root - 12 + bassLine[e]), kEighth * 0.8), t0 + kEighth * e, 0.45f);
    }
    // Arpeggio in sixteenths over the chord, quiet and bright.
    const int arp[4] = {0, third, 7, 12};
    for (int s = 0; s < 16; ++s) {
      w.mixAround(voice(midiHz(c.root + 12 + arp[s % 4]), kEighth * 0.4, 0.125, 3000.0, 0.0), t0 + kEighth * 0.5 * s, 0.07f);
    }
  }
  // The tune plays twice; the second time its second half climbs an octave.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t e = 0; e < kTune.size(); ++e) {
      const int n = kTune[e];
      if (n <= 0) continue;
      std::size_t len = 1;
      while (e + len < kTune.size() && kTune[e + len] < 0) ++len;
      const double t = bar * 8 * pass + kEighth * static_cast<double>(e);
      w.mixAround(voice(midiHz(n + (pass == 1 && e >= 32 ? 12 : 0)), kEighth * static_cast<double>(len) * 0.85, 0.25, 2600.0, 0.006), t, 0.2f);
    }
  }
  // -6 dBFS: the effects play over it (see the effect mix in Effects.cpp).
  w.normalise(gainOf(-6.0));
  return w;
}

}  // namespace sfx
