#pragma once
// A wheel: a circular part that turns freely on a revolute joint at its centre while the craft
// carries it. It joins one partner only, never another wheel; structural parts hand it the job
// of joining. Its angular damping is 1 for the bike wheel and 0 for every other kind, whatever
// the record says, so a bike wheel slows by itself and a tractor wheel rolls on.

#include <optional>
#include <string>

#include "engine/physics/Joint.h"
#include "entities/gadget.h"

namespace entities {

class CGadgetWheel : public CGadget {
 public:
  std::string getName() const override;
  const PropertyList& getProperties() const override;
  nlohmann::json getProperty(const std::string& name) const override;
  void setProperty(const std::string& name, const nlohmann::json& a, double b = 0.0, double c = 0.0) override;
  // Base record plus name, shader, size (the diameter), density, category, maskbits, position
  // {x, y}, rotation, angularDamping and weldStrength (when set).
  nlohmann::json save() const override;
  // Needs "size", a number: the diameter. Spawns the wheel's object into the scene.
  void load(const nlohmann::json& record, const std::optional<std::string>& name = std::nullopt) override;
  // One joint per wheel, never with another wheel: null for a second join or a wheel partner.
  // Otherwise a "Weld" object at the wheel's centre holding the joint under "weld" (first
  // object the wheel, second the partner). Not during a physics callback.
  engine::ObjectPtr weldOn(CGadget& partner) override;

  // Whether a class name is one of the wheels (which never join each other).
  static bool isWheelClass(const std::string& className);

 protected:
  // Builds the wheel's collider, body and sprite on a new, unspawned object placed and turned
  // as the record says. Shared with the suspension wheel, whose load skips the plain wheel's.
  void buildWheel(const nlohmann::json& record, const std::optional<std::string>& name);
  // The diameter the record was loaded with, world units.
  float diameter() const;
  // The joint of this wheel's class between its body and partner's, at the wheel's centre,
  // breaking at threshold.
  virtual engine::JointDef jointTo(CGadget& partner, float threshold) const;
};

}  // namespace entities
