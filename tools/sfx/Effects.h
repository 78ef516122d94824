#pragma once
// The game's synthesised sound effects, by sample file name (without extension).

#include <functional>
#include <string>
#include <vector>

#include "Wave.h"

namespace sfx {

struct Effect {
  std::string name;
  bool loop = false;  // looping samples end where they start; one-shots fade to silence
  std::function<Wave()> make;
};

// Every synthesised effect, in a fixed order.
const std::vector<Effect>& effects();

}  // namespace sfx
