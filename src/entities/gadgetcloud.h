#pragma once
// A cloud: a structural prop that everything passes through, slowed. Its collider disables
// every contact and brakes the other body with a drag that grows with the square of its speed.

#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "entities/gadgetstruct.h"

namespace entities {

class CGadgetCloud : public CGadgetStruct {
 public:
  // Drag per squared speed: the force is −dragCoefficient × |v| × v, N for world units per s.
  static constexpr double dragCoefficient = 0.0005;

  std::string getName() const override;
  const PropertyList& getProperties() const override;
  // A structural part whose collider lets every contact pass, braking the other body.
  void load(const nlohmann::json& record, const std::optional<std::string>& name = std::nullopt) override;

  // The drag on a body moving at velocity (world units per second), N.
  static engine::Vec2 drag(engine::Vec2 velocity);
};

}  // namespace entities
