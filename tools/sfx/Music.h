#pragma once
// The flight theme: a cheerful chip-tune loop made in a circle, so its end runs into its start.

#include "Wave.h"

namespace sfx {

Wave flyTheme();

}  // namespace sfx
