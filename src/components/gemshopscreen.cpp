/*
 * Draws the gem shop and starts its purchases in one pass per frame. The offer list is rebuilt on
 * each draw from a saved flag, each offer shown goes through one shared row painter that also
 * reports the click, and the click leads either to the coin exchange or to the store purchase.
 * Closing pops the state after the whole panel is drawn.
 */
#include "components/gemshopscreen.h"

#include <string>

#include "components/gascontroller.h"
#include "components/menucontroller.h"
#include "components/textbutton.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "frame/Screen.h"
#include "frame/fonts.h"
#include "frame/sound.h"
#include "frame/util.h"
#include "state/controls.h"
#include "state/savedgame.h"
#include "state/store.h"

namespace frame {

using engine::Engine;

namespace {

constexpr float kDialogBandAlpha = 0.7f;
constexpr float kTextButtonScale = 1.8f;
constexpr float kWideButtonWidth = textButtonWidth;
constexpr float kWideButtonHeight = textButtonHeight;
constexpr float kShopBandTop = -430.0f;
constexpr float kShopBandHeight = 920.0f;
constexpr float kShopTitleScale = 1.8f;
constexpr float kEdgeGapInBand = 20.0f;
constexpr float kShopCoinsAbove = 8.0f;
constexpr float kRemoveAdsSide = 400.0f;
constexpr float kAdsLineY = -330.0f;
constexpr float kShopCloseY = 330.0f;
constexpr float kShopCloseX = -470.0f;
constexpr float kShopGemSide = 256.0f;
constexpr float kShopGemX = -400.0f;
constexpr float kShopGemY = -40.0f;
constexpr float kRowX = 50.0f;
constexpr float kRowWidth = 421.2f;
constexpr float kRowHeight = 120.0f;
constexpr float kRowFirstY = -260.0f;
// Row tops with all five offers: -260, -110, 40, 190, 340. The last ends at 460, inside the band's
// bottom edge at -430 + 920 = 490; a sixth row would start at 490 and fall outside.
constexpr float kRowStep = 150.0f;
constexpr float kRowIconSide = 80.0f;
constexpr float kRowIconInset = 24.0f;
constexpr float kRowCountX = 110.0f;
constexpr float kRowCountScale = 1.8f;
constexpr float kRowPriceScale = 1.1f;
constexpr float kRowPriceRight = 100.0f;
constexpr float kRowCoinSide = 56.0f;
constexpr float kRowCoinInset = 30.0f;
constexpr platform::Color kRowCountColour{1.0f, 0.9f, 0.7f, 1.0f};

}  // namespace

void GemShopScreen::load() {
  white_ = texture("white");
  closeButton_ = texture("long_button");
  // The rows share the close button's texture, tinted by offerRow.
  row_ = closeButton_;
  gem_ = texture("ruby");
  coin_ = texture("coin");
  removeAds_ = texture("removeads");
}

// The empty product id marks the coin offer, and draw tells it apart by that. Heights are filled
// in once the list is complete, so leaving out the tier 1 offer closes the gap: gems_small then
// sits at -110 instead of 40.
std::vector<GemShopScreen::Row> GemShopScreen::rows(bool offerTier1) {
  std::vector<Row> out{{0.0f, 1, ""}};
  if (offerTier1) out.push_back({0.0f, 10, "gems_tiny"});
  out.push_back({0.0f, 24, "gems_small"});
  out.push_back({0.0f, 54, "gems_medium"});
  out.push_back({0.0f, 140, "gems_large"});
  float y = kRowFirstY;
  for (Row& row : out) {
    row.y = y;
    y += kRowStep;
  }
  return out;
}

void GemShopScreen::draw() {
  Engine& engine = Engine::instance();
  engine::Gui& gui = engine.gui();
  screenBand(white_, kShopBandTop, kShopBandHeight, kDialogBandAlpha);
  const std::string& device = engine.platform().deviceKind();
  const bool adsNoted = device != "Playbook" && device != "BB10 Phone";
  const bool badge = adsNoted && state::savedgame().isZero("hideRemoveAdBanner");
  // Beside the badge, the title is centred in what is left of the band.
  const float titleLeft = static_cast<float>(Screen.min.x) + (badge ? kRemoveAdsSide : 0.0f);
  // With the screen from -800 to 800 and the badge shown, the title is centred in -400 to 800,
  // around 200.
  if (gameFontNS) {
    gui.pushFontScale(gameFontNS, kShopTitleScale);
    drawString(gameFontNS, "Get more gems!", titleLeft, kShopBandTop + kEdgeGapInBand,
               static_cast<float>(Screen.max.x) - titleLeft, 0.0f, "center");
    gui.popFontScale();
  }
  game().drawCoins(static_cast<float>(Screen.min.y) - kShopCoinsAbove);

  // Where ads are noted, the saved flag picks either the badge or the red line, never both.
  if (adsNoted) {
    if (badge) {
      gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
      gui.rect(static_cast<float>(Screen.min.x), kShopBandTop, kRemoveAdsSide, kRemoveAdsSide,
               removeAds_);
      gui.popColor();
    } else if (gameFontNS) {
      gui.pushFontScale(gameFontNS, 1.0f);
      drawString(gameFontNS, "Any purchase removes all ads!", static_cast<float>(Screen.min.x), kAdsLineY,
                 static_cast<float>(Screen.max.x - Screen.min.x), 0.0f, "center", "top", {1.0f, 0.0f, 0.0f, 1.0f});
      gui.popFontScale();
    }
  }

  const engine::GuiRect closeAt{kShopCloseX, kShopCloseY, kWideButtonWidth, kWideButtonHeight};
  // The button is called first so that it is drawn even in a frame where Back is pressed.
  const bool close = drawTextButton("Close", closeAt, closeAt, kTextButtonScale, closeButton_) ||
                     state::controlPressed(state::Control::Back);

  for (const Row& row : rows(!state::savedgame().isZero("offerTier1"))) {
    if (row.product.empty())
      drawCoinOffer(row.y);
    else
      drawStoreOffer(row);
  }

  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.rect(kShopGemX, kShopGemY, kShopGemSide, kShopGemSide, gem_);
  gui.popColor();

  if (close) {
    keyBlop();
    game().popState();
  }
}

// One offer row: the yellow pill (dimmed when the offer cannot be taken), the gem icon and the
// gem count on the left, the price right-aligned, with a coin icon after it for coin prices.
// True on a click of an offer that can be taken.
bool GemShopScreen::offerRow(float y, const std::string& count, const std::string& price, bool coins,
                               bool enabled) {
  engine::Gui& gui = Engine::instance().gui();
  const float fade = enabled ? 1.0f : 0.5f;
  // The dimmed pill halves red and green and keeps full alpha, while icons and text fade by alpha
  // instead.
  if (enabled)
    gui.pushColor(1.0f, 1.0f, 0.0f, 1.0f);
  else
    gui.pushColor(0.5f, 0.5f, 0.0f, 1.0f);
  gui.rect(kRowX, y, kRowWidth, kRowHeight, row_);
  gui.popColor();
  gui.pushColor(1.0f, 1.0f, 1.0f, fade);
  gui.rect(kRowX + kRowIconInset, y + (kRowHeight - kRowIconSide) / 2.0f, kRowIconSide, kRowIconSide, gem_);
  if (coins)
    gui.rect(kRowX + kRowWidth - kRowCoinInset - kRowCoinSide, y + (kRowHeight - kRowCoinSide) / 2.0f, kRowCoinSide,
             kRowCoinSide, coin_);
  if (gameFontNS) {
    gui.pushFontScale(gameFontNS, kRowCountScale);
    platform::Color countColour = kRowCountColour;
    countColour.a *= fade;
    drawString(gameFontNS, count, kRowX + kRowCountX, y, kRowWidth, kRowHeight, "left", "middle", countColour);
    gui.popFontScale();
    gui.pushFontScale(gameFontNS, kRowPriceScale);
    // A coin price ends at 50 + 421.2 - 100 = 371.2, left of the coin icon that starts at 385.2; a
    // store price runs to 441.2.
    drawString(gameFontNS, price, kRowX, y, kRowWidth - (coins ? kRowPriceRight : kRowCoinInset), kRowHeight, "right",
               "middle", {1.0f, 1.0f, 1.0f, 0.8f * fade});
    gui.popFontScale();
  }
  gui.popColor();
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.setButtonSkin(nullptr);
  gui.setButtonPressedSkin(nullptr);
  // The button is called for a dimmed row too, and enabled then drops its click.
  const bool clicked = isClick(gui.button(kRowX, y, kRowWidth, kRowHeight, "")) && enabled;
  gui.popColor();
  return clicked;
}

void GemShopScreen::drawCoinOffer(float y) {
  const CTrackedTable& saved = state::savedgame();
  const double price = saved.amount("gemPrice");
  // Having exactly the price is enough: at a price of 500, 500 coins enable the row and 499 dim
  // it.
  if (offerRow(y, "1", counterText(price), true, saved.amount("totalCoins") >= price)) {
    keyBlop();
    PurchaseFlow::exchangeCoinsForGem();
  }
}

void GemShopScreen::drawStoreOffer(const Row& row) {
  const auto product = state::IAPS().find(row.product);
  // A product the store table does not hold is skipped, and its slot stays empty because the
  // heights were already dealt out.
  if (product == state::IAPS().end()) return;
  // Shows the price text from the store table's entry; the row is enabled without checking a
  // balance here.
  if (offerRow(row.y, std::to_string(row.gems), product->second.localprice, false, true)) {
    keyBlop();
    game().buyGems(row.product);
  }
}

}  // namespace frame
