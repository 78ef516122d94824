// The run's rules the HUD leaves to the late update: whether the craft can do no more, joined,
// fuelled, or stranded where it lies.

#include <cmath>
#include <numbers>

#include "components/menucontroller.h"
#include "components/runrules.h"
#include "engine/Engine.h"
#include "engine/physics/RigidBody.h"
#include "entities/gadgetoperations.h"
#include "entities/jointcomponent.h"
#include "entities/thrustline.h"

namespace frame {

using engine::Engine;

bool CMenuController::buttonJoined(const ButtonEntry& entry) const {
  if (!entry.gadget->so) return false;
  const std::string& name = entry.gadget->so->name();
  for (const engine::ObjectPtr& joint : vehicleJoints) {
    const entities::CJointComponent* weld = entities::CJointComponent::find(*joint, "weld");
    if (weld && !weld->broken() && (weld->firstObject() == name || weld->secondObject() == name)) return true;
  }
  return false;
}

bool CMenuController::craftIsSpent() const {
  double fuel = 0.0;
  bool held = false;
  for (const ButtonEntry& entry : orderedGadgetList) {
    entities::GadgetDoUI* ui = entry.gadget->doUIOperation();
    if (!ui) continue;
    fuel += ui->currentFuel();
    held = held || buttonJoined(entry);
  }
  return !held || fuel <= 0.0;
}

bool CMenuController::craftIsStranded() {
  // A craft on the move is not stranded, whatever its parts: they are looked at only when it lies still.
  const bool still =
      tobbin && tobbin->body && std::hypot(tobbin->body->velocity().x, tobbin->body->velocity().y) < strandedSpeed;
  if (!still) {
    strandedSince = -1.0;
    return false;
  }
  std::vector<ButtonPart> parts;
  for (const ButtonEntry& entry : orderedGadgetList) {
    entities::GadgetDoUI* ui = entry.gadget->doUIOperation();
    if (!ui) continue;
    ButtonPart part;
    part.joined = buttonJoined(entry);
    part.fuel = entities::usableFuel(*entry.gadget);
    part.pushing = entities::pushingNow(*entry.gadget);
    part.liftsUpright = entry.gadget->getName() == "CGadgetPropeller";
    if (const auto line = entities::thrustLine(*entry.gadget)) part.pushUp = line->direction.y;
    const auto start = buttonStartAngles.find(entry.gadget);
    if (start != buttonStartAngles.end() && entry.gadget->so)
      part.turned = std::remainder(entry.gadget->so->worldAngle() - start->second, 2.0 * std::numbers::pi);
    parts.push_back(part);
  }
  const double now = Engine::instance().worldTime();
  if (!craftCannotLift(parts)) {
    strandedSince = -1.0;
    return false;
  }
  if (strandedSince < 0.0) strandedSince = now;
  return now - strandedSince >= strandedSeconds;
}

}  // namespace frame
