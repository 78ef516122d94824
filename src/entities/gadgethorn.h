#pragma once
// A bike horn: a structural part with a button in the craft's row that honks once per press.
// It burns nothing.

#include <optional>
#include <string>

#include "entities/gadgetoperations.h"
#include "entities/gadgetstruct.h"

namespace entities {

class CGadgetHorn : public CGadgetStruct, public GadgetDoUI, public GadgetDoUpdateFixed {
 public:
  std::string getName() const override;
  const PropertyList& getProperties() const override;
  nlohmann::json getProperty(const std::string& name) const override;
  void setProperty(const std::string& name, const nlohmann::json& a, double b = 0.0, double c = 0.0) override;
  // The structural record plus "area" (when set).
  nlohmann::json save() const override;
  // A structural part with an optional "area"; takes its button pictures.
  void load(const nlohmann::json& record, const std::optional<std::string>& name = std::nullopt) override;
  // Honks when its button goes down; "play" until it is released. Before the step.
  void doUpdateFixed(double dt) override;
  // Draws the button, lit while it plays, with its key icon. Inside onRenderGUI.
  void doUI(float x, float y, float size, int index) override;
  double currentFuel() const override { return 0.0; }

  std::optional<double> area;
  engine::ShaderPtr button;        // "btn_bikehorn_off"
  engine::ShaderPtr buttonActive;  // "btn_bikehorn_on"
  enum class State { idle, play };  // play: honked, button still held
  State state = State::idle;
};

}  // namespace entities
