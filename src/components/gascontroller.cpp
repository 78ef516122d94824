// The gas tanks, and the counters: coin and gem shelves and the in-run coin count.

#include "components/gascontroller.h"

#include <cmath>

#include "components/menucontroller.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "entities/gadgetoperations.h"
#include "entities/vehicleowner.h"
#include "frame/Screen.h"
#include "frame/fonts.h"
#include "frame/sound.h"
#include "frame/util.h"
#include "state/gamestate.h"
#include "state/savedgame.h"
#include "state/storedtime.h"

namespace frame {

namespace {

constexpr double kTankCount = 10.0;

constexpr float kEdgeGap = 16.0f;
// The gem shelf's left edge lies this far left of the screen's right edge.
constexpr float kGemShelfFromRight = 350.0f;
// Where a shelf writes its balance, from the shelf's top-left corner.
constexpr float kBalanceLeft = 88.0f;
constexpr float kBalanceTop = 30.0f;
constexpr float kBalanceWidth = 130.0f;
constexpr float kBalanceHeight = 40.0f;

constexpr float kCoinIconSide = 56.0f;
constexpr float kGameCoinsLeft = 60.0f;
constexpr float kGameCoinsRaise = 8.0f;
constexpr float kGameCoinsWidth = 130.0f;
constexpr float kGameCoinsScale = 1.5f;
constexpr platform::Color kPaleYellow{1.0f, 1.0f, 0.7f, 1.0f};
// The run's coin count stands over the sky: outlined, it reads on the clouds too.
constexpr float kGameCoinsOutline = 4.0f;

// The count on a shelf, at the shelves' scale (smaller where it runs wide).
void drawBalance(double balance, float shelfX, float shelfY) {
  engine::Gui& gui = engine::Engine::instance().gui();
  gui.pushFontScale(gameFontNS, shelfFontScale);
  drawStringFit(gameFontNS, counterText(balance), shelfX + kBalanceLeft, shelfY + kBalanceTop, kBalanceWidth,
                kBalanceHeight, "right", "middle", colors::WHITE);
  gui.popFontScale();
}

}  // namespace

namespace gas {

double count() { return kTankCount; }

void setCount(double n) { state::savedgame().set("gas", n); }

void addOne() { state::savedgame().set("gas", state::savedgame().amount("gas") + 1.0); }

double secondsUntilNext() {
  const platform::Timestamp now = engine::Engine::instance().platform().wallTimestamp();
  return state::savedgame().amount("gasReloadSeconds") -
         state::secondsSinceStored(state::savedgame().get("lastGasChange"), now);
}

double timeUntilFull() {
  const double maxFill = state::savedgame().amount("gasMaxFill");
  if (maxFill == count()) return 0.0;
  return secondsUntilNext() + (maxFill - count() - 1.0) * state::savedgame().amount("gasReloadSeconds");
}

void refuel(const entities::VehicleOwner& craft) {
  for (const entities::VehicleOwner::ButtonEntry& entry : craft.orderedGadgetList)
    if (entities::GadgetRefuel* refill = entry.gadget->refuelOperation()) refill->refuel();
}

}  // namespace gas

std::string counterText(double value) {
  if (!std::isfinite(value)) return "0";
  return std::to_string(static_cast<long long>(value));
}

void CMenuController::drawGems(float y) {
  engine::Gui& gui = engine::Engine::instance().gui();
  const float x = static_cast<float>(Screen.max.x) - kGemShelfFromRight;
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.rect(x, y, shelfWidth, shelfHeight, gemShelveShader);
  gui.popColor();
  if (gameFontNS) drawBalance(state::savedgame().amount("continues"), x, y);
  // The whole shelf opens the gem shop.
  gui.setButtonSkin(nullptr);
  gui.setButtonPressedSkin(nullptr);
  // A quick second tap arrives as a double click; it asks for the shop just the same.
  const engine::ButtonState tap = gui.button(x, y, shelfWidth, shelfHeight, "");
  if (engine::isClick(tap)) {
    keyBlop();
    pushState(state::GameState::suggestBuy);
  }
}

void CMenuController::drawCoins(std::optional<float> y) {
  const float top = y.value_or(static_cast<float>(Screen.min.y) + kEdgeGap);
  const float x = static_cast<float>(Screen.min.x) + kEdgeGap;
  engine::Gui& gui = engine::Engine::instance().gui();
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.rect(x, top, shelfWidth, shelfHeight, coinShelveShader);
  gui.popColor();
  if (gameFontNS) drawBalance(state::savedgame().amount("totalCoins"), x, top);
}

void CMenuController::drawGameCoins(std::optional<float> y) {
  const float top = y.value_or(static_cast<float>(Screen.min.y) + kEdgeGap);
  const float x = static_cast<float>(Screen.min.x) + kEdgeGap;
  engine::Gui& gui = engine::Engine::instance().gui();
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.rect(x, top, kCoinIconSide, kCoinIconSide, coinShader);
  gui.popColor();
  if (!gameFontNS) return;
  gui.pushFontScale(gameFontNS, kGameCoinsScale);
  {
    const engine::TextOutlineScope outlined(gui, {colors::OUTLINE, kGameCoinsOutline});
    drawString(gameFontNS, counterText(state::gamestate().amount("gameCoins")), x + kGameCoinsLeft,
               top - kGameCoinsRaise, kGameCoinsWidth, 0.0f, "left", "top", kPaleYellow);
  }
  gui.popFontScale();
}

}  // namespace frame
