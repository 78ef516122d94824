#pragma once
// The collectable objects of the course: gems, coins of several values, coin blocks (coins laid
// out in a pattern) and gas cans. Each is a static scene object "gem" whose collider (category
// 32) never blocks anything: the first contact of the craft collects it, once. A gem adds to
// the gem balance, a coin flies to the HUD's coin counter in shares that are credited on
// arrival, a gas can refuels the craft. The course keeps the returned records in the
// controller's obstacles, which also removes them once they lie far behind.
// Main thread only; the add and fly calls never during a physics callback.

#include <string>
#include <vector>

#include "components/menucontroller.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {
class ComponentRegistry;
}

namespace frame {

// A sprite that keeps turning about its centre: the glows behind and over a coin.
class CGlowSprite : public engine::Sprite {
 public:
  float spin = 0.0f;  // radians per second, counter-clockwise when positive

  // Turns by spin times the engine's frame length.
  void onUpdate() override;
};

namespace pickables {

// Distance between neighbouring coins of a coin block, world units.
inline constexpr float patternSpacing = 200.0f;

// A grid of coins: rows from the top, columns from the left, both counted from 1; each row
// lists the columns that hold a coin.
struct GridPattern {
  int rows = 0;
  int columns = 0;
  std::vector<std::vector<int>> cells;  // one list per row
};
// An arrow of 12 coins pointing forward (pattern 3).
const GridPattern& arrowPattern();
// The start sign: "FLY" and a forward arrow, 32 coins (pattern 4).
const GridPattern& startSignPattern();

// The world places of a grid's coins centred on (x, y), row by row.
std::vector<engine::Vec2> placePattern(const GridPattern& grid, float x, float y);
// The places of pattern 1 to 4 around (x, y), in laying order; none (logged) for another
// pattern number.
std::vector<engine::Vec2> patternPlaces(int pattern, float x, float y);

// How a coin of value v looks: its size factor, whether it sparkles, its label ("" for none).
float coinScale(int v);
bool coinSparkles(int v);
std::string coinLabel(int v);
// The shares a coin of value v flies to the counter in, in flying order; they add up to v.
std::vector<int> coinShares(int v);

// Each makes the pickable at (x, y), world units, spawned into the scene, and returns its
// record (type "gem"); the caller keeps it, usually in the controller's obstacles.
Obstacle addGem(float x, float y);
Obstacle addCoin(float x, float y, int v);
Obstacle addGas(float x, float y);
// Appends to list the coins of pattern 1 to 4 around (x, y), each worth v.
void addCoinBlock(std::vector<Obstacle>& list, int pattern, float x, float y, int v);

// One share of value coins flying from the world point (x, y) to the HUD's coin counter, in a
// task of the controller; credited to the run's and the lifetime coin totals on arrival.
// Without a controller camera to fly under, it is credited at once.
void flyCoinToCounter(float x, float y, int value);

// Registers the glow classes "SpriteG" and "SpriteG2" (members of "Sprite" and "spin"). The
// add calls do it themselves on an engine that lacks them.
void registerPickableClasses(engine::ComponentRegistry& registry);

}  // namespace pickables
}  // namespace frame
