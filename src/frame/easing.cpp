/*
 * Small numeric functions: curves that reshape a progress value, random draws within a range, and
 * rounding.
 */
#include "frame/easing.h"

#include <cmath>

#include "engine/Engine.h"

namespace frame {

double EASING_NONE(double p) { return p; }

double EASING_IN(double p) { return p * p; }

double EASING_OUT(double p) { return p * p * p - 3.0 * p * p + 3.0 * p; }

double EASING_INOUT(double p) { return -2.0 * p * p * p + 3.0 * p * p; }

double EASING_INERTIA(double p) { return -2.5 * p * p * p + 2.5 * p * p + p; }

double EASING_BUMP(double p) {
  // At p = 0.4 d is 1, giving 0.5; at p = 0 it is 5, giving 2 to the power -25.
  const double d = (0.5 - p) / 0.1;
  return std::pow(2.0, -(d * d));
}

double randomf(double a, double b) { return a + engine::Engine::instance().randomUnit() * (b - a); }

double randomf(double a, double b, std::mt19937_64& source) {
  // The same draw as the engine's randomUnit, so an injected source gives the game's numbers.
  return a + std::uniform_real_distribution<double>(0.0, 1.0)(source) * (b - a);
}

// Rounds down below zero too: quantize(-0.3, 0.25) gives -0.5. The step must not be zero.
double quantize(double x, double step) { return std::floor(x / step) * step; }

double round(double x) {
  const double lo = std::floor(x);
  const double hi = lo + 1.0;
  return x - lo < hi - x ? lo : hi;
}

}  // namespace frame
