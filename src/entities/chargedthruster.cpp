/*
 * Keeps the fuel and power that the subclasses run on, and ties refuelling to the gauge: refuel()
 * sets a deadline in world time, and drawCharge() compares it with the clock on each draw, so no
 * timer has to be stopped.
 */
#include "entities/chargedthruster.h"

#include "engine/Engine.h"

namespace entities {

using nlohmann::json;

json CChargedThruster::getProperty(const std::string& name) const {
  if (name == "power") return power;
  if (name == "fuel") return fuel;
  return CGadgetStruct::getProperty(name);
}

void CChargedThruster::setProperty(const std::string& name, const json& a, double b, double c) {
  const double value = a.is_number() ? a.get<double>() : 0.0;
  if (name == "power") {
    power = value;
  } else if (name == "fuel") {
    fuel = value;
  } else {
    CGadgetStruct::setProperty(name, a, b, c);
  }
}

json CChargedThruster::save() const {
  json r = CGadgetStruct::save();
  r["fuel"] = fuel;
  r["power"] = power;
  return r;
}

void CChargedThruster::refuel() {
  fuel = fullFuel;
  flashEnd = engine::Engine::instance().worldTime() + refuelFlashSeconds();
  // Only a dry thruster changes state; one that is running stays on with a full tank. The state is
  // already off when readyAgain() runs, so an override sees a ready thruster.
  if (state == ChargedState::nofuel) {
    state = ChargedState::off;
    readyAgain();
  }
}

void CChargedThruster::drawCharge(float x, float y, float size, bool canOnTop) {
  const bool running = state == ChargedState::on;
  const FuelGaugeLayout layout = fuelGaugeLayout(x, y, size, fuel, fullFuel);
  drawFuelGauge(layout, gauge, fuelGaugeColour(engine::Engine::instance().worldTime(), flashEnd),
                running ? buttonActive : button, canOnTop && running);
  renderHardwareButton(layout.keyIcon.x, layout.keyIcon.y);
}

}  // namespace entities
