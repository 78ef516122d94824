#pragma once
// The gas tanks and refuelling, and the counters the controller draws outside the run's world:
// the coin shelf (the coin balance), the gem shelf (the gem balance, which also opens the gem
// shop) and the in-run coin count of the flight HUD. The drawing is CMenuController's
// (drawCoins, drawGems, drawGameCoins); this holds what they share. The controller's gas
// operations (getGas, setGas, addOneGas, secondsUntilNextGas, timeUntilFull, refuel) call gas::.

#include <string>

namespace entities {
class VehicleOwner;
}  // namespace entities

namespace frame {

// The gas tanks. The count every rule reads is a constant, so a run can always start; the
// saved game still carries the tank fields.
namespace gas {
// The tanks: always 10.
double count();
void setCount(double n);
void addOne();
// Seconds until the next tank refills (negative once overdue).
double secondsUntilNext();
// Seconds until every tank is full: 0 when they are.
double timeUntilFull();
// Refills every thruster of the craft's button row that can be refilled (a gas can was picked
// up); rockets and soda cans have no refuel and are left as they are.
void refuel(const entities::VehicleOwner& craft);
}  // namespace gas

// The shelf images, GUI units.
inline constexpr float shelfWidth = 330.0f;
inline constexpr float shelfHeight = 150.0f;
// The game font's scale for the shelves of the menu and the vehicle selection.
inline constexpr float shelfFontScale = 1.9f;

// A balance as the counters write it: the whole number, without a fraction.
std::string counterText(double value);

}  // namespace frame
