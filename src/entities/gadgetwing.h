#pragma once
// A wing: a structural part that pushes back against the air flowing across it in every fixed
// step, without any button. The push follows a soft sign of the flow across the wing, so it
// saturates instead of growing without bound: a wing lifts a craft that moves through the air
// and damps its fall, with a hundredth of that strength along its own chord.

#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "entities/gadgetoperations.h"
#include "entities/gadgetstruct.h"

namespace entities {

class CGadgetWing : public CGadgetStruct, public GadgetDoUpdateFixed {
 public:
  // Share of the push along the world x axis against the push along y.
  static constexpr double chordShare = 0.01;

  std::string getName() const override;
  const PropertyList& getProperties() const override;
  nlohmann::json getProperty(const std::string& name) const override;
  void setProperty(const std::string& name, const nlohmann::json& a, double b = 0.0, double c = 0.0) override;
  // The structural record plus "area".
  nlohmann::json save() const override;
  // A structural part that needs "area"; its angular damping becomes 1 and its sprite (which
  // the record must name for the wing to be drawn) 256 × 128.
  void load(const nlohmann::json& record, const std::optional<std::string>& name = std::nullopt) override;
  // Pushes the body at its centre against the air's flow across it. Before the step.
  void doUpdateFixed(double dt) override;

  // The soft sign 0.5 − 1 / (1 + e^(0.001 u)), from −0.5 to 0.5.
  static double softSign(double u);
  // The force (N, world axes) on a plate of area turned by angle (radians) moving at velocity
  // (world units per second) for a step of dt seconds; xShare scales the x component.
  static engine::Vec2 airForce(engine::Vec2 velocity, float angle, double area, double dt, double xShare);

  double area = 0.0;
};

}  // namespace entities
