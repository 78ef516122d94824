#pragma once
// Easing curves of the actions and the small numeric helpers that go with them. p is the
// progress of a run, 0 at its start and 1 at its end (a frame may overshoot 1 a little).

#include <random>

namespace frame {

using Easing = double (*)(double p);

double EASING_NONE(double p);
// Starts slowly: p².
double EASING_IN(double p);
// Ends slowly: 1 − (1 − p)³.
double EASING_OUT(double p);
// Slow at both ends: −2p³ + 3p².
double EASING_INOUT(double p);
// Overshoots to about 1.123 near p = 0.828 and comes back to 1 at p = 1.
double EASING_INERTIA(double p);
// A bump: 1 at p = 0.5, 0.5 at 0.4 and 0.6, almost 0 at both ends.
double EASING_BUMP(double p);

// a + r (b − a), r uniform in [0, 1) from the engine's seeded random source.
double randomf(double a, double b);
// The same from a given source.
double randomf(double a, double b, std::mt19937_64& source);
// The largest whole multiple of step not above x.
double quantize(double x, double step);
// The nearest whole number; halves go up (2.5 gives 3, −2.5 gives −2).
double round(double x);

}  // namespace frame
