#pragma once
// How a button part pushes its craft, as a player sees it: the line its push acts along and
// whether it is pushing (or lighting) now. Rockets and turbines push along their nose, soda cans
// out of their open end, propellers straight up at their centre whatever their pose; the horn
// pushes nothing. Main thread only, between physics steps.

#include <optional>

#include "engine/core/Math.h"

namespace entities {

class CGadget;

struct ThrustLine {
  engine::Vec2 point;      // world units
  engine::Vec2 direction;  // world axes, unit length
};

// The line of the part's push, or none for a part that pushes nothing or has no body in the
// world.
std::optional<ThrustLine> thrustLine(const CGadget& part);

// Whether the part is lighting or pushing now: a rocket or soda can from its press until it has
// burnt out, a turbine while held with fuel, a propeller while its blades spin.
bool pushingNow(const CGadget& part);

// The fuel the part can still push with: its gauge, except that a propeller stopped for want of
// fuel has none until a refuel (its gauge keeps the crumb less than one step's burn).
double usableFuel(const CGadget& part);

// The force of the part's push when it pushes, N: a rocket's or soda can's power / dt, a
// turbine's oxygen × power / dt, a propeller's lift at the climb vy (world units per second);
// 0 for a part that pushes nothing.
double pushStrength(const CGadget& part, double vy, double dt);

// The turn a push along the line gives a craft whose centre of mass is at centre: the signed
// distance of the line from the centre, world units; positive turns it counter-clockwise.
double leverAbout(const ThrustLine& line, engine::Vec2 centre);

}  // namespace entities
