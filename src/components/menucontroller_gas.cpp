// The gas tanks and refuelling. The count every rule reads is a constant, so a run can always
// start; the saved game still carries the tank fields.

#include "components/menucontroller.h"
#include "engine/Engine.h"
#include "entities/gadgetoperations.h"
#include "state/savedgame.h"

namespace frame {

namespace {
constexpr double kTankCount = 10.0;
}

double CMenuController::getGas() { return kTankCount; }

void CMenuController::setGas(double n) { state::savedgame().set("gas", n); }

void CMenuController::addOneGas() { state::savedgame().set("gas", state::savedgame().amount("gas") + 1.0); }

double CMenuController::secondsUntilNextGas() {
  platform::Timestamp last;
  if (const TablePtr stamp = state::savedgame().table("lastGasChange")) {
    last.seconds = static_cast<std::int64_t>(stamp->get(1).number());
    last.nanoseconds = static_cast<std::int64_t>(stamp->get(2).number());
  }
  const platform::Timestamp now = engine::Engine::instance().platform().timestamp();
  return state::savedgame().amount("gasReloadSeconds") - platform::Platform::interval(last, now);
}

double CMenuController::timeUntilFull() {
  const double maxFill = state::savedgame().amount("gasMaxFill");
  if (maxFill == getGas()) return 0.0;
  return secondsUntilNextGas() + (maxFill - getGas() - 1.0) * state::savedgame().amount("gasReloadSeconds");
}

void CMenuController::refuel() {
  // Rockets and soda cans have no refuel and are left as they are.
  for (const ButtonEntry& entry : orderedGadgetList)
    if (entities::GadgetRefuel* refill = entry.gadget->refuelOperation()) refill->refuel();
}

}  // namespace frame
