/*
 * Judges from the welds, fuel and pose of a craft's button parts whether its flight is over. begin
 * notes the world angles of the button parts, and stranded later subtracts them to learn how far a
 * part has turned, so begin has to run before a run's first stranded check. spent looks at one
 * moment, while stranded carries a timer from call to call and must be asked repeatedly to reach
 * its limit.
 */
#include "components/craftcondition.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "components/runrules.h"
#include "engine/Engine.h"
#include "engine/physics/RigidBody.h"
#include "entities/gadgetoperations.h"
#include "entities/jointcomponent.h"
#include "entities/thrustline.h"

namespace frame {

using ButtonEntry = entities::VehicleOwner::ButtonEntry;

void CraftCondition::begin(const entities::VehicleOwner& craft) {
  strandedSince_ = -1.0;
  buttonStartAngles_.clear();
  for (const ButtonEntry& entry : craft.orderedGadgetList)
    if (entry.gadget->so) buttonStartAngles_[entry.gadget] = entry.gadget->so->worldAngle();
}

bool CraftCondition::buttonJoined(const entities::VehicleOwner& craft, const ButtonEntry& entry) {
  if (!entry.gadget->so) return false;
  static const std::string kWeld = "weld";
  const std::string& name = entry.gadget->so->name();
  // A weld names its two ends, so the part is looked for by object name on either end.
  for (const engine::ObjectPtr& joint : craft.vehicleJoints) {
    const entities::CJointComponent* weld = entities::CJointComponent::find(*joint, kWeld);
    if (weld && !weld->broken() && (weld->firstObject() == name || weld->secondObject() == name)) return true;
  }
  return false;
}

bool CraftCondition::spent(const entities::VehicleOwner& craft) const {
  double fuel = 0.0;
  bool held = false;
  for (const ButtonEntry& entry : craft.orderedGadgetList) {
    entities::GadgetDoUI* ui = entry.gadget->doUIOperation();
    if (!ui) continue;
    fuel += ui->currentFuel();
    held = held || buttonJoined(craft, entry);
  }
  // A craft with no button part that has a UI operation leaves held false and so counts as spent.
  return !held || fuel <= 0.0;
}

bool CraftCondition::stranded(const entities::VehicleOwner& craft) {
  // A craft on the move is not stranded, whatever its parts: they are looked at only when it lies still.
  const entities::CGadget* hero = craft.tobbin;
  const bool still = hero && hero->body && std::hypot(hero->body->velocity().x, hero->body->velocity().y) < strandedSpeed;
  if (!still) {
    strandedSince_ = -1.0;
    return false;
  }
  std::vector<ButtonPart>& parts = parts_;
  parts.clear();
  for (const ButtonEntry& entry : craft.orderedGadgetList) {
    entities::GadgetDoUI* ui = entry.gadget->doUIOperation();
    if (!ui) continue;
    ButtonPart part;
    part.joined = buttonJoined(craft, entry);
    part.fuel = entities::usableFuel(*entry.gadget);
    part.pushing = entities::pushingNow(*entry.gadget);
    part.liftsUpright = entry.gadget->thrusterClasses().propeller != nullptr;
    if (const auto line = entities::thrustLine(*entry.gadget)) part.pushUp = line->direction.y;
    const auto start = buttonStartAngles_.find(entry.gadget);
    // Wraps the difference into -pi to pi: from 3.0 to -3.0 the plain difference is -6.0, but the
    // part has turned only about 0.28.
    if (start != buttonStartAngles_.end() && entry.gadget->so)
      part.turned = std::remainder(entry.gadget->so->worldAngle() - start->second, 2.0 * std::numbers::pi);
    parts.push_back(part);
  }
  const double now = engine::Engine::instance().worldTime();
  if (!craftCannotLift(parts)) {
    strandedSince_ = -1.0;
    return false;
  }
  // The first failing check starts the clock and later ones leave it alone. Negative means unset,
  // so world time 0 is a valid start.
  if (strandedSince_ < 0.0) strandedSince_ = now;
  return now - strandedSince_ >= strandedSeconds;
}

}  // namespace frame
