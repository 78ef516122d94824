#pragma once
// A plane tail: a structural part that pushes back against the air flowing across it like a
// wing, but with full strength along both world axes, in every fixed step and without a button.

#include <optional>
#include <string>

#include "entities/gadgetoperations.h"
#include "entities/gadgetstruct.h"

namespace entities {

class CGadgetTail : public CGadgetStruct, public GadgetDoUpdateFixed {
 public:
  std::string getName() const override;
  const PropertyList& getProperties() const override;
  nlohmann::json getProperty(const std::string& name) const override;
  void setProperty(const std::string& name, const nlohmann::json& a, double b = 0.0, double c = 0.0) override;
  // The structural record plus "area".
  nlohmann::json save() const override;
  // A structural part that needs "area".
  void load(const nlohmann::json& record, const std::optional<std::string>& name = std::nullopt) override;
  // Pushes the body at its centre against the air's flow across it. Before the step.
  void doUpdateFixed(double dt) override;

  double area = 0.0;
};

}  // namespace entities
