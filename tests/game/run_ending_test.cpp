// When a craft can no longer lift itself though fuel is left — upside down or on its side,
// nothing burning — the run is to end; a craft resting the right way up never is.

#include <gtest/gtest.h>

#include <vector>

#include "components/runrules.h"

namespace {

using frame::ButtonPart;

ButtonPart part(double pushUp, double fuel = 100.0, bool joined = true, bool pushing = false, bool upright = false,
               double turned = 0.0) {
  ButtonPart p;
  p.turned = turned;
  p.pushUp = pushUp;
  p.fuel = fuel;
  p.joined = joined;
  p.pushing = pushing;
  p.liftsUpright = upright;
  return p;
}

TEST(CraftCannotLift, WhenNothingJoinedWithFuelPointsAboveTheHorizon) {
  struct Case {
    const char* what;
    std::vector<ButtonPart> parts;
    bool cannot;
  };
  const Case cases[] = {
      {"standing upright with fuel", {part(1.0), part(0.9)}, false},
      {"upside down with fuel", {part(-1.0), part(-0.9)}, true},
      {"on its side", {part(0.05), part(-0.1)}, true},
      {"one thruster still points a little above the horizon", {part(-1.0), part(0.3)}, false},
      {"just below the fifteen degrees", {part(0.25)}, true},
      {"the one pointing up has no fuel left", {part(-1.0), part(1.0, 0.0)}, true},
      {"the one pointing up came off", {part(-1.0), part(1.0, 100.0, false)}, true},
      {"something burns", {part(-1.0, 100.0, true, true)}, false},
      {"a propeller lifts whatever the pose", {part(-1.0), part(-1.0, 10.0, true, false, true)}, false},
      {"an empty propeller lifts nothing", {part(-1.0), part(-1.0, 0.0, true, false, true)}, true},
      {"turned over by more than sixty degrees, though pointing up", {part(0.9, 100.0, true, false, false, 1.5)},
       true},
      {"turned by less", {part(0.9, 100.0, true, false, false, 0.9)}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(frame::craftCannotLift(c.parts), c.cannot) << c.what;
}

}  // namespace
