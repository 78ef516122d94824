/*
 * Read-only questions about a part's push, answered by looking at which thruster class the part
 * has and reading its state, fuel or power. A part without a matching class gets a neutral answer:
 * no line, false or 0. A line from thrustLine can be passed to leverAbout to see how the push
 * turns the craft.
 */
#include "entities/thrustline.h"

#include "engine/physics/RigidBody.h"
#include "entities/gadgetoperations.h"
#include "entities/gadgetpropeller.h"
#include "entities/gadgetsodacan.h"
#include "entities/gadgetthrust.h"
#include "entities/gadgetturbine.h"
#include "entities/thrusters.h"

namespace entities {

namespace {

// Subtracting two world points one local unit apart gives a unit direction without handling the
// angle. On a body turned a quarter counter-clockwise, sign 1 yields (-1, 0) and sign -1 yields
// (1, 0).
std::optional<ThrustLine> alongBody(const engine::RigidBody* body, engine::Vec2 localPoint, float sign) {
  if (!body || !body->inWorld()) return std::nullopt;
  const engine::Vec2 point = body->worldPoint(localPoint);
  const engine::Vec2 ahead = body->worldPoint({localPoint.x, localPoint.y + sign});
  return ThrustLine{point, ahead - point};
}

}  // namespace

std::optional<ThrustLine> thrustLine(const CGadget& part) {
  const CGadget::ThrusterClasses& is = part.thrusterClasses();
  if (is.thrust) return alongBody(part.body, CGadgetThrust::thrustPoint, 1.0f);
  if (is.turbine) return alongBody(part.body, CGadgetTurbine::thrustPoint, 1.0f);
  if (is.sodacan) return alongBody(part.body, CGadgetSodacan::thrustPoint, -1.0f);
  if (is.propeller && part.body && part.body->inWorld()) return ThrustLine{part.body->worldCenter(), {0.0f, 1.0f}};
  return std::nullopt;
}

bool pushingNow(const CGadget& part) {
  const CGadget::ThrusterClasses& is = part.thrusterClasses();
  if (is.burn) return is.burn->firing();
  if (is.charged) return is.charged->state == ChargedState::on;
  return false;
}

double usableFuel(const CGadget& part) {
  // The propeller is asked before the general gauge, which would still report its unusable
  // remainder.
  if (const CGadgetPropeller* propeller = part.thrusterClasses().propeller)
    return propeller->state == ChargedState::nofuel ? 0.0 : propeller->fuel;
  if (const GadgetDoUI* ui = part.doUIOperation()) return ui->currentFuel();
  return 0.0;
}

double pushStrength(const CGadget& part, double vy, double dt) {
  // This keeps the divisions below away from zero. A power of 50 over a step of 0.02 s gives 2500.
  if (dt <= 0.0) return 0.0;
  const CGadget::ThrusterClasses& is = part.thrusterClasses();
  if (is.burn) return is.burn->power / dt;
  if (is.turbine) return part.run().runOxygen() * is.turbine->power / dt;
  if (is.propeller) return CGadgetPropeller::liftForce(vy, part.run().runOxygen(), is.propeller->power, dt);
  return 0.0;
}

// This is the 2D cross product: an upward push 3 units right of the centre gives +3.
double leverAbout(const ThrustLine& line, engine::Vec2 centre) {
  const engine::Vec2 r = line.point - centre;
  return double(r.x) * line.direction.y - double(r.y) * line.direction.x;
}

}  // namespace entities
