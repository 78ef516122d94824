#pragma once
// The refuellable thrusters' shared charge (turbine, propeller): fuel, its full tank, power,
// the refuel a gas can brings and the gauge drawn with the button. Each class runs on its own
// rule (the turbine while held, the propeller as a switch) with its own sounds and effects.
// Main thread only.

#include <string>

#include "engine/render/Shader.h"
#include "entities/gadgetoperations.h"
#include "entities/gadgetstruct.h"
#include "entities/thrusters.h"

namespace entities {

enum class ChargedState {
  off,     // ready, not running
  on,      // running and burning fuel
  nofuel,  // ran dry; a refuel makes it ready again
};

class CChargedThruster : public CGadgetStruct,
                         public GadgetDoUI,
                         public GadgetDoUpdateFixed,
                         public GadgetRefuel {
 public:
  // "power" and "fuel", then the structural part's.
  nlohmann::json getProperty(const std::string& name) const override;
  void setProperty(const std::string& name, const nlohmann::json& a, double b = 0.0, double c = 0.0) override;
  // The structural record plus "fuel" (what is left) and "power".
  nlohmann::json save() const override;
  double currentFuel() const override { return fuel; }
  // A full tank again and the gauge flashing for refuelFlashSeconds(); a dry one is ready again.
  void refuel() override;

  ChargedState state = ChargedState::off;
  double fuel = 0.0;
  double fullFuel = 0.0;
  double power = 0.0;
  double flashEnd = 0.0;  // world time until which the gauge flashes
  engine::ShaderPtr button, buttonActive;
  FuelGaugeShaders gauge;

 protected:
  // Seconds the gauge flashes after a refuel.
  virtual double refuelFlashSeconds() const = 0;
  // What else a refuel of a dry thruster gives back. Default: nothing.
  virtual void readyAgain() {}
  // Draws the gauge, the button (active while running, the gas can over it when canOnTop) and
  // the key icon for a button at GUI (x, y) of side size. Inside onRenderGUI.
  void drawCharge(float x, float y, float size, bool canOnTop);
};

}  // namespace entities
