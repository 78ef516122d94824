// The gas tanks and refuelling. The count every rule reads is a constant, so a run can always
// start; the saved game still carries the tank fields.

#include "components/menucontroller.h"
#include "engine/Engine.h"
#include "entities/gadgetoperations.h"
#include "state/savedgame.h"
#include "state/storedtime.h"

namespace frame {

namespace {
constexpr double kTankCount = 10.0;
}

double CMenuController::getGas() { return kTankCount; }

void CMenuController::setGas(double n) { state::savedgame().set("gas", n); }

void CMenuController::addOneGas() { state::savedgame().set("gas", state::savedgame().amount("gas") + 1.0); }

double CMenuController::secondsUntilNextGas() {
  const platform::Timestamp now = engine::Engine::instance().platform().wallTimestamp();
  return state::savedgame().amount("gasReloadSeconds") -
         state::secondsSinceStored(state::savedgame().get("lastGasChange"), now);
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
