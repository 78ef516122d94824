#pragma once
// The game's synthesised sound effects, by sample file name (without extension).

#include <functional>
#include <string>
#include <vector>

#include "Wave.h"

namespace sfx {

// How loud a sample is stored: its highest sample, or (for loops, heard as a steady level) its
// RMS, in dBFS. The game plays every effect at these levels times its volume, so the table of
// levels is the game's effect mix.
struct Level {
  enum class By { Peak, Rms };
  By by = By::Peak;
  double dB = -6.0;
};
constexpr Level peakAt(double dB) { return {Level::By::Peak, dB}; }
constexpr Level rmsAt(double dB) { return {Level::By::Rms, dB}; }

struct Effect {
  std::string name;
  bool loop = false;  // looping samples end where they start; one-shots fade to silence
  Level level;
  std::function<Wave()> make;
};

// Every synthesised effect, in a fixed order.
const std::vector<Effect>& effects();
// The effect made and brought to its level.
Wave make(const Effect& effect);

}  // namespace sfx
