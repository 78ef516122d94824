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

std::optional<ThrustLine> alongBody(const engine::RigidBody* body, engine::Vec2 localPoint, float sign) {
  if (!body || !body->inWorld()) return std::nullopt;
  const engine::Vec2 point = body->worldPoint(localPoint);
  const engine::Vec2 ahead = body->worldPoint({localPoint.x, localPoint.y + sign});
  return ThrustLine{point, ahead - point};
}

}  // namespace

std::optional<ThrustLine> thrustLine(const CGadget& part) {
  if (dynamic_cast<const CGadgetThrust*>(&part)) return alongBody(part.body, CGadgetThrust::thrustPoint, 1.0f);
  if (dynamic_cast<const CGadgetTurbine*>(&part)) return alongBody(part.body, CGadgetTurbine::thrustPoint, 1.0f);
  if (dynamic_cast<const CGadgetSodacan*>(&part)) return alongBody(part.body, CGadgetSodacan::thrustPoint, -1.0f);
  if (dynamic_cast<const CGadgetPropeller*>(&part) && part.body && part.body->inWorld())
    return ThrustLine{part.body->worldCenter(), {0.0f, 1.0f}};
  return std::nullopt;
}

bool pushingNow(const CGadget& part) {
  if (const auto* oneShot = dynamic_cast<const CBurnThruster*>(&part)) return oneShot->firing();
  if (const auto* charged = dynamic_cast<const CChargedThruster*>(&part)) return charged->state == ChargedState::on;
  return false;
}

double usableFuel(const CGadget& part) {
  if (const auto* propeller = dynamic_cast<const CGadgetPropeller*>(&part))
    return propeller->state == ChargedState::nofuel ? 0.0 : propeller->fuel;
  if (const auto* ui = dynamic_cast<const GadgetDoUI*>(&part)) return ui->currentFuel();
  return 0.0;
}

double pushStrength(const CGadget& part, double vy, double dt) {
  if (dt <= 0.0) return 0.0;
  if (const auto* oneShot = dynamic_cast<const CBurnThruster*>(&part)) return oneShot->power / dt;
  if (const auto* turbine = dynamic_cast<const CGadgetTurbine*>(&part)) return part.run().runOxygen() * turbine->power / dt;
  if (const auto* propeller = dynamic_cast<const CGadgetPropeller*>(&part))
    return CGadgetPropeller::liftForce(vy, part.run().runOxygen(), propeller->power, dt);
  return 0.0;
}

double leverAbout(const ThrustLine& line, engine::Vec2 centre) {
  const engine::Vec2 r = line.point - centre;
  return double(r.x) * line.direction.y - double(r.y) * line.direction.x;
}

}  // namespace entities
