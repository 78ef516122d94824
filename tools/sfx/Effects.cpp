#include "Effects.h"

#include <algorithm>
#include <cmath>

#include "Dsp.h"

namespace sfx {
namespace {

// A bright chip-tune note: a pulse softened by a low-pass, plucked.
Wave note(double hz, double seconds, double duty = 0.25, double cutoff = 5000.0) {
  Wave w(seconds);
  Phase p;
  LowPass lp;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    w[i] = lp.step(square(p.step(hz), duty), cutoff) * pluck(t, 0.004, seconds * 0.8);
  }
  return w;
}

Wave bell(double hz, double seconds) {
  Wave w(seconds);
  Phase a, b;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    w[i] = (sine(a.step(hz)) + 0.35f * sine(b.step(hz * 2.76))) * pluck(t, 0.002, seconds);
  }
  return w;
}

// A one-shot starts and ends at silence; its level is the table's.
Wave finish(Wave w) {
  w.fadeEnds(0.002, 0.02);
  return w;
}

Wave click() {
  Wave w(0.06);
  Phase p;
  Noise n(11);
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    w[i] = sine(p.step(lerp(1800.0, 900.0, t / 0.06))) * decay(t, 0.035) + 0.3f * n.next() * decay(t, 0.004);
  }
  return finish(w);
}

Wave arpeggio(const std::vector<double>& notes, double step, double tail, float sparkle) {
  Wave w(step * static_cast<double>(notes.size()) + tail);
  for (std::size_t k = 0; k < notes.size(); ++k) {
    w.mix(note(midiHz(notes[k]), tail), step * static_cast<double>(k), 0.5f);
    w.mix(bell(midiHz(notes[k] + 12), tail), step * static_cast<double>(k), sparkle);
  }
  return finish(w);
}

Wave coinStash() {
  Wave w(0.5);
  w.mix(note(midiHz(83), 0.09, 0.5), 0.0, 0.5f);
  w.mix(note(midiHz(88), 0.42, 0.5), 0.07, 0.5f);
  w.mix(bell(midiHz(100), 0.4), 0.07, 0.25f);
  return finish(w);
}

Wave thunk(double hz, double seconds, std::uint64_t seed, double body, double noiseCut) {
  Wave w(seconds);
  Phase p;
  Noise n(seed);
  LowPass lp;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = hz * (1.0 + 0.6 * std::exp(-t / 0.01));
    w[i] = static_cast<float>(body) * sine(p.step(f)) * decay(t, seconds * 0.6) +
           lp.step(n.next(), noiseCut) * decay(t, seconds * 0.3);
  }
  return w;
}

Wave insertGadget() {
  Wave w(0.3);
  w.mix(thunk(140.0, 0.25, 5, 1.0, 2500.0), 0.0);
  w.mix(click(), 0.03, 0.35f);
  return finish(w);
}

// Wood: a few resonant modes of a struck board.
Wave knockWood(double base, std::uint64_t seed) {
  Wave w(0.22);
  Noise n(seed);
  BandPass a, b, c;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const float hit = n.next() * decay(t, 0.006);
    w[i] = a.step(hit, base, 18.0) + 0.7f * b.step(hit, base * 2.3, 22.0) + 0.4f * c.step(hit, base * 3.9, 25.0);
    w[i] *= decay(t, 0.2);
  }
  return finish(w);
}

Wave knockBox(double base, std::uint64_t seed) {
  Wave w(0.2);
  Noise n(seed);
  LowPass lp;
  BandPass bp;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const float hit = n.next() * decay(t, 0.03);
    w[i] = lp.step(hit, 600.0) * 2.0f + bp.step(hit, base, 4.0);
    w[i] *= decay(t, 0.17);
  }
  return finish(w);
}

// Steel: bright inharmonic partials that ring.
Wave knockSteel(double base, std::uint64_t seed) {
  Wave w(0.6);
  Noise n(seed);
  const double ratios[] = {1.0, 2.41, 3.93, 5.62, 7.1};
  Phase ph[5];
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    float s = 0.0f;
    for (int k = 0; k < 5; ++k) {
      s += sine(ph[k].step(base * ratios[k])) * decay(t, 0.55 / (1.0 + 0.4 * k)) / static_cast<float>(1 + k);
    }
    w[i] = s + 0.3f * n.next() * decay(t, 0.004);
  }
  return finish(w);
}

Wave crash(std::uint64_t seed, double seconds, double rattle) {
  Wave w(seconds);
  Noise n(seed);
  LowPass lp, lp2;
  Phase thud;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const float crack = n.next();
    // Clusters of debris: the noise gated by a slow random-ish pulse train.
    const double gate = 0.5 + 0.5 * std::sin(kTau * rattle * t + 3.0 * std::sin(kTau * 3.1 * t));
    w[i] = lp.step(crack, 3000.0) * decay(t, seconds * 0.35) +
           0.6f * lp2.step(crack, 7000.0) * static_cast<float>(gate) * decay(t, seconds * 0.8) +
           0.9f * sine(thud.step(lerp(110.0, 50.0, std::min(1.0, t / 0.2)))) * decay(t, 0.25);
  }
  w.mix(knockSteel(620.0 + 40.0 * static_cast<double>(seed % 5), seed), 0.02, 0.3f);
  w.mix(knockWood(300.0 + 30.0 * static_cast<double>(seed % 3), seed + 7), 0.05, 0.5f);
  return finish(w);
}

// A rocket from the press of its button: the fuse fizzes and sparks while it lights, then it
// catches with a thump and roars for a whole burn, and thins out as the last of it goes. Every
// craft's rockets light 2 s after the press; a Rocket burns 3 s, a Rocketx 4.5 s. One sample
// serves both: full roar for the Rocket's burn, then 1.5 s that fall by about 8 dB, the spent
// Rocket's dying smoke or the last of a Rocketx's burn, and a short fade.
Wave rocket() {
  constexpr double fuse = 2.0, burn = 3.0, thinning = 1.5, fadeOut = 0.5;
  Wave w(fuse + burn + thinning + fadeOut);
  Noise n(21);
  HighPass hiss, sparkle;
  LowPass roarBand, rumble;
  Phase thump, flutter;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double lit = t - fuse;  // seconds since the rocket caught
    const float noise = n.next();
    const float spark = n.next() > 0.993f ? 1.0f : 0.0f;
    // The fuse grows louder while the rocket shakes, and gives way to the roar.
    const double fuseLevel = lit < 0.0 ? lerp(0.3, 1.0, t / fuse) : std::max(0.0, 1.0 - lit / 0.2);
    const float fizz = (0.6f * hiss.step(noise, 3000.0) + 1.2f * sparkle.step(spark, 2000.0)) * static_cast<float>(fuseLevel);
    float roar = 0.0f, bang = 0.0f;
    if (lit >= 0.0) {
      double level = std::min(1.0, lit / 0.06);
      if (lit > burn) level *= std::exp(-(lit - burn) / 1.6);
      if (lit > burn + thinning) level *= std::max(0.0, 1.0 - (lit - burn - thinning) / fadeOut);
      const float shake = 1.0f + 0.12f * sine(flutter.step(13.0));
      // A roar that small speakers still carry: most of it between a few hundred hertz and a
      // few kilohertz, over a rumble, with the fuse's sparks still crackling in it.
      roar = (1.6f * roarBand.step(noise, 2400.0) + 1.4f * rumble.step(noise, 150.0) + 0.5f * spark) * shake *
             static_cast<float>(level);
      bang = sine(thump.step(lerp(95.0, 45.0, std::min(1.0, lit / 0.3)))) * decay(lit, 0.4);
    }
    w[i] = fizz + roar + 0.25f * bang;
  }
  return finish(w);
}

// The end of a run: the crack of the lightning, then thunder rolling away.
Wave thunder() {
  Wave w(1.8);
  Noise n(101);
  LowPass crackBand, roll, slow;
  HighPass crackHigh;
  Phase boom;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const float noise = n.next();
    const float crack = crackHigh.step(crackBand.step(noise, 6000.0), 700.0) * decay(t, 0.06);
    // The roll: deep noise swelling in two or three slow waves.
    const double swell = 0.55 + 0.45 * std::sin(kTau * 2.3 * t + 1.5 * std::sin(kTau * 0.9 * t));
    const double away = std::min(1.0, (w.seconds() - t) / 0.4);
    const float rumble =
        slow.step(roll.step(noise, 300.0), 120.0) * 20.0f * static_cast<float>(swell * away) * pluck(t, 0.08, 3.6);
    const float knock = sine(boom.step(lerp(70.0, 38.0, std::min(1.0, t / 0.4)))) * decay(t, 0.6);
    w[i] = 1.2f * crack + rumble + 0.6f * knock;
  }
  return finish(w);
}

// A jet: two whining tones over a filtered roar. In the loop every tone makes whole cycles.
Wave jet(double seconds, double whineFrom, double whineTo, bool fadeOut, std::uint64_t seed) {
  Wave w(seconds);
  Noise n(seed);
  LowPass lp;
  Phase a, b;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double k = t / seconds;
    const double hz = lerp(whineFrom, whineTo, fadeOut ? 1.0 - std::pow(1.0 - k, 2.0) : k);
    const float level = fadeOut ? static_cast<float>(std::pow(1.0 - k, 1.5)) : 1.0f;
    w[i] = level * (0.25f * sine(a.step(hz)) + 0.12f * sine(b.step(hz * 1.5)) +
                    1.2f * lp.step(n.next(), fadeOut ? lerp(1800.0, 300.0, k) : 1800.0));
  }
  return w;
}

Wave turbineLoop() {
  Wave w = jet(2.0 + 0.1, 1000.0, 1000.0, false, 31);
  w.closeLoop(0.1);
  return w;
}

Wave turbineEnd() { return finish(jet(1.3, 1000.0, 250.0, true, 32)); }

// A little motor: pulses at a firing rate that may change; each pulse a short low thump.
Wave motor(double seconds, double rateFrom, double rateTo, double curve, std::uint64_t seed) {
  Wave w(seconds);
  Noise n(seed);
  Phase fire, hum;
  LowPass lp;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double k = std::pow(t / seconds, curve);
    const double rate = lerp(rateFrom, rateTo, k);
    const double ph = fire.step(rate);
    const float pulse = static_cast<float>(std::exp(-ph * 8.0));
    w[i] = pulse * (0.8f * lp.step(n.next(), 900.0) * 3.0f + 0.6f * sine(hum.step(rate * 4.0)));
  }
  return w;
}

Wave propellerStart() {
  Wave w = motor(1.45, 4.0, 25.0, 0.7, 41);
  return finish(w);
}

Wave propellerLoop() {
  // 25 firings a second over 1 s: whole cycles, so the loop closes on itself. The loop point
  // falls in the quiet between two firings.
  Wave w = motor(1.0 + 0.076, 25.0, 25.0, 1.0, 42);
  w.closeLoop(0.076);
  return w;
}

Wave propellerEnd() {
  Wave w = motor(1.2, 25.0, 3.0, 0.6, 43);
  for (std::size_t i = 0; i < w.size(); ++i) {
    w[i] *= static_cast<float>(1.0 - static_cast<double>(i) / static_cast<double>(w.size()));
  }
  return finish(w);
}

// A squeeze-bulb bike horn: two reedy detuned tones through a nasal formant.
Wave horn() {
  Wave w(0.55);
  Phase a, b;
  BandPass f1, f2;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double bend = 1.0 - 0.06 * std::min(1.0, t / 0.5);
    const float reed = saw(a.step(420.0 * bend)) + saw(b.step(426.0 * bend));
    const float env = static_cast<float>(std::min(1.0, t / 0.02) * (t > 0.42 ? std::max(0.0, 1.0 - (t - 0.42) / 0.12) : 1.0));
    w[i] = (f1.step(reed, 900.0, 3.0) + 0.7f * f2.step(reed, 2300.0, 5.0)) * env;
  }
  return finish(w);
}

Wave sodaOpen() {
  Wave w(0.7);
  Noise n(51);
  HighPass hp;
  LowPass lp;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const float hiss = hp.step(n.next(), 2500.0) * static_cast<float>(std::min(1.0, t / 0.015)) * decay(t, 0.6);
    const float pop = lp.step(n.next(), 1200.0) * decay(t, 0.012) * 4.0f;
    w[i] = hiss + pop;
  }
  return finish(w);
}

}  // namespace

// The effect mix. Levels are set against the flight theme, which peaks at -6 dBFS and is heard
// at half volume by default (RMS about -26 dBFS): the turbine's loop sits just under it, a
// rocket's roar at its level, the propeller's motor under both; one-shots peak between -10 and
// -5 dBFS. Together they leave the master output room, so a busy flight needs no limiting.
const std::vector<Effect>& effects() {
  static const std::vector<Effect> all = {
      {"fx_button_click_01", false, peakAt(-10), click},
      {"fx_bonus_achievement", false, peakAt(-6), [] { return arpeggio({72, 76, 79, 84, 88}, 0.07, 0.45, 0.3f); }},
      {"fx_unlock_item", false, peakAt(-6), [] { return arpeggio({67, 72, 76, 79, 84, 91}, 0.09, 0.6, 0.45f); }},
      {"fx_coin_stash", false, peakAt(-8), coinStash},
      {"fx_insert_gadget_01", false, peakAt(-8), insertGadget},
      {"fx_knock_wood_01", false, peakAt(-8), [] { return knockWood(420.0, 61); }},
      {"fx_knock_wood_02", false, peakAt(-8), [] { return knockWood(360.0, 62); }},
      {"fx_knock_wood_03", false, peakAt(-8), [] { return knockWood(500.0, 63); }},
      {"fx_knock_box_01", false, peakAt(-8), [] { return knockBox(220.0, 71); }},
      {"fx_knock_box_02", false, peakAt(-8), [] { return knockBox(180.0, 72); }},
      {"fx_knock_steel_01", false, peakAt(-9), [] { return knockSteel(780.0, 81); }},
      {"fx_knock_steel_02", false, peakAt(-9), [] { return knockSteel(640.0, 82); }},
      {"fx_crash_01", false, peakAt(-9), [] { return crash(91, 0.7, 11.0); }},
      {"fx_crash_02", false, peakAt(-9), [] { return crash(92, 0.8, 14.0); }},
      {"fx_crash_03", false, peakAt(-9), [] { return crash(93, 0.6, 9.0); }},
      {"fx_crash_04", false, peakAt(-9), [] { return crash(94, 0.9, 17.0); }},
      {"fx_rocket_02", false, peakAt(-13), rocket},
      {"fx_thunder", false, peakAt(-5), thunder},
      {"fx_turbine_loop", true, rmsAt(-27), turbineLoop},
      {"fx_turbine_end", false, peakAt(-16.5), turbineEnd},
      {"fx_propeller_start", false, peakAt(-10.5), propellerStart},
      {"fx_propeller_loop", true, rmsAt(-29), propellerLoop},
      {"fx_propeller_end", false, peakAt(-13), propellerEnd},
      {"fx_horn", false, peakAt(-6), horn},
      {"fx_soda_open", false, peakAt(-8), sodaOpen},
  };
  return all;
}

Wave make(const Effect& effect) {
  Wave w = effect.make();
  if (effect.level.by == Level::By::Peak) w.normalise(gainOf(effect.level.dB));
  else w.normaliseRms(gainOf(effect.level.dB));
  return w;
}

}  // namespace sfx
