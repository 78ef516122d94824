#pragma once
// The counters the controller draws outside the run's world: the coin shelf (the coin
// balance), the gem shelf (the gem balance, which also opens the gem shop) and the in-run coin
// count of the flight HUD. The drawing is CMenuController's (drawCoins, drawGems,
// drawGameCoins); this holds what they share.

#include <string>

namespace frame {

// The shelf images, GUI units.
inline constexpr float shelfWidth = 330.0f;
inline constexpr float shelfHeight = 150.0f;
// The game font's scale for the shelves of the menu and the vehicle selection.
inline constexpr float shelfFontScale = 1.9f;

// A balance as the counters write it: the whole number, without a fraction.
std::string counterText(double value);

}  // namespace frame
