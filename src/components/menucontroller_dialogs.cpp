// The screens laid over the others: the pause screen, the timed message, the two "not enough"
// dialogs of the vehicle selection and the gem shop with its coin exchange.

#include <string>
#include <vector>

#include "components/gascontroller.h"
#include "components/keyhint.h"
#include "components/menucontroller.h"
#include "components/textbutton.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "frame/Screen.h"
#include "frame/core.h"
#include "frame/fonts.h"
#include "frame/sound.h"
#include "frame/util.h"
#include "state/gamestate.h"
#include "state/controls.h"
#include "state/savedgame.h"

namespace frame {

using engine::Engine;

namespace {

// The size in GUI units of a key hint's picture, and its distance from the button it belongs to.
constexpr float kHintWidth = 102.0f;
constexpr float kHintHeight = 112.0f;
constexpr float kHintGap = 12.0f;

// The pause band is centred on y 0, so its height of 1024 covers -512 to 512, and the title's top
// at -420 lies inside it.
constexpr float kPauseBandAlpha = 0.6f;
constexpr float kPauseBandHeight = 1024.0f;
constexpr float kPausedY = -420.0f;
constexpr float kPausedScale = 2.2f;
constexpr float kPauseButtonWidth = 208.8f;
constexpr float kPauseButtonHeight = 207.0f;
constexpr float kPauseButtonGap = 40.0f;

constexpr float kMessageBandHeight = 600.0f;
constexpr float kDialogBandAlpha = 0.7f;
constexpr float kMessageScale = 1.7f;

// The band that tells the player a save failed: across the top, for a few seconds.
constexpr double kSaveNoticeSeconds = 4.0;
// Measured from the screen's top edge, unlike the dialogs' heights, which are fixed GUI
// coordinates; the notice so keeps to the edge when the screen's shape changes.
constexpr float kSaveNoticeTop = 40.0f;
constexpr float kSaveNoticeHeight = 110.0f;
constexpr float kSaveNoticeScale = 1.2f;

// The band runs from -350 to 350. The title starts at -300, the three lines at -170, -110 and -50,
// and the buttons at 170, so a fourth line would still start above the buttons, at 10.
constexpr float kShortBandHeight = 700.0f;
constexpr float kShortTitleY = -300.0f;
constexpr float kShortTitleScale = 1.8f;
constexpr float kShortLineY = -170.0f;
constexpr float kShortLineStep = 60.0f;
constexpr float kShortLineScale = 1.5f;
constexpr float kTextButtonScale = 1.8f;
constexpr float kWideButtonWidth = textButtonWidth;
constexpr float kWideButtonHeight = textButtonHeight;
constexpr float kDialogButtonY = 170.0f;
constexpr float kLeftButtonX = -454.0f;
constexpr float kRightButtonX = 35.0f;
constexpr float kCentredButtonX = -kWideButtonWidth / 2.0f;

// The shop's band is not centred: it runs from -430 to 490. Five offer rows fit, the last one from
// 340 to 460; a sixth would start at 490, below the band.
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
constexpr float kRowStep = 150.0f;
constexpr float kRowIconSide = 80.0f;
constexpr float kRowIconInset = 24.0f;
constexpr float kRowCountX = 110.0f;
constexpr float kRowCountScale = 1.8f;
constexpr float kRowPriceScale = 1.1f;
// Room kept at the right of a coin price: the inset of 30, the coin's 56 and a gap of 14. Change
// it together with kRowCoinSide and kRowCoinInset, or the price runs into the coin.
constexpr float kRowPriceRight = 100.0f;
constexpr float kRowCoinSide = 56.0f;
constexpr float kRowCoinInset = 30.0f;
constexpr platform::Color kRowCountColour{1.0f, 0.9f, 0.7f, 1.0f};

// A black band across the screen from top, height high, at opacity alpha.
void band(const engine::ShaderPtr& white, float top, float height, float alpha) {
  engine::Gui& gui = Engine::instance().gui();
  gui.setColor(0.0f, 0.0f, 0.0f, alpha);
  gui.rect(static_cast<float>(Screen.min.x), top, static_cast<float>(Screen.max.x - Screen.min.x), height, white);
  // The colour is state of the GUI, so it goes back to opaque white here; otherwise pictures drawn
  // after the band would come out black and see-through.
  gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// Text centred across the screen, its top at y.
void centredLine(const std::string& text, float y, float scale) {
  // Without a font the line is left out, and the rest of the screen is still drawn and can be
  // used.
  if (!gameFontNS) return;
  // The scale stays on the shared font after this call, so code that writes next has to set its
  // own.
  gameFontNS->setScale(scale);
  drawString(gameFontNS, text, static_cast<float>(Screen.min.x), y, static_cast<float>(Screen.max.x - Screen.min.x),
             0.0f, "center");
}

// The band and the lines of a "not enough" dialog; what: "coins" or "gems".
void shortOfDialog(const engine::ShaderPtr& white, const std::string& what, const char* advice) {
  band(white, -kShortBandHeight / 2.0f, kShortBandHeight, kDialogBandAlpha);
  centredLine("Not enough " + what + "!", kShortTitleY, kShortTitleScale);
  const std::string lines[] = {"You don't have enough " + what + " to buy", "this vehicle. ", advice};
  float y = kShortLineY;
  for (const std::string& line : lines) {
    centredLine(line, y, kShortLineScale);
    y += kShortLineStep;
  }
}

}  // namespace

// Adds nothing to drawTextButton. The dialogs here pass one rectangle twice, so the picture and
// the area that takes the press coincide.
bool CMenuController::textButton(const std::string& label, const engine::GuiRect& picture,
                                 const engine::GuiRect& press, float scale, const engine::ShaderPtr& background,
                                 platform::Color tint) {
  return drawTextButton(label, picture, press, scale, background, tint);
}

// Draws the pause screen and reads its input in the same pass. The choice is only noted while
// drawing and carried out at the end, so the state does not change halfway through the screen. If
// both choices come in one frame, ending the run wins.
void CMenuController::drawPauseScreen() {
  engine::Gui& gui = Engine::instance().gui();
  band(white, -kPauseBandHeight / 2.0f, kPauseBandHeight, kPauseBandAlpha);
  centredLine("PAUSED", kPausedY, kPausedScale);

  // The two buttons lie on either side of x 0 with the gap between them: the left one from -228.8
  // to -20, the right one from 20 to 228.8.
  const float leftX = -kPauseButtonGap / 2.0f - kPauseButtonWidth;
  const float rightX = kPauseButtonGap / 2.0f;
  const float top = -kPauseButtonHeight / 2.0f;
  gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.setButtonPressedSkin(nullptr);
  // The label is empty, so the skin is the button's whole look; it has to be set before each
  // button call.
  gui.setButtonSkin(restartButtonShader);
  using state::Control;
  // The button call stands first in the condition because it also draws: with the pad test first,
  // the button would be missing in the frame of a pad press. Only the pad's Back ends the run
  // here, not the keyboard's.
  const bool end = isClick(gui.button(leftX, top, kPauseButtonWidth, kPauseButtonHeight, "")) ||
                   state::controlPadPressed(Control::Back);
  gui.setButtonSkin(startButtonShader);
  // Resuming is the safe answer: the focus starts there, as the controller's confirm button does.
  const bool resume =
      isClick(gui.button(rightX, top, kPauseButtonWidth, kPauseButtonHeight, "", engine::Focus::Main)) ||
      state::controlPadPressed(Control::Confirm) || state::controlKeyPressed(Control::Pause);
  if (keyHintsShown()) {
    const float hintY = top + kPauseButtonHeight + kHintGap;
    // The keyboard's way back to the run is the pause key again.
    const bool pad = Engine::instance().input().controllerCount() > 0 &&
                     Engine::instance().input().lastDevice() != engine::InputDevice::Keyboard;
    // Centred under its button: (208.8 - 102) / 2 = 53.4 in from the button's left edge, so the
    // left hint starts at x -175.4.
    drawControlHint(Control::Back, leftX + (kPauseButtonWidth - kHintWidth) / 2.0f, hintY, kHintWidth, kHintHeight);
    // Confirm is accepted from the pad alone and Pause from the keyboard alone, so the hint has to
    // name the one that works on the device in use.
    if (pad)
      drawControlHint(Control::Confirm, rightX + (kPauseButtonWidth - kHintWidth) / 2.0f, hintY, kHintWidth,
                      kHintHeight);
    else
      drawControlHint(Control::Pause, rightX + (kPauseButtonWidth - kHintWidth) / 2.0f, hintY, kHintWidth,
                      kHintHeight);
  }

  if (end) {
    keyBlop();
    // The run has to be in "flight" again first: tobbinTouchDown does nothing in any other state,
    // so called straight from "paused" it would leave the run going.
    resumeGame();
    tobbinTouchDown();
  } else if (resume) {
    keyBlop();
    resumeGame();
  }
}

void CMenuController::drawMessage() {
  band(white, -kMessageBandHeight / 2.0f, kMessageBandHeight, kDialogBandAlpha);
  if (!gameFontNS) return;
  gameFontNS->setScale(kMessageScale);
  // The text box is exactly the band, so the middle alignment centres the message in it.
  drawString(gameFontNS, messageText, static_cast<float>(Screen.min.x), -kMessageBandHeight / 2.0f,
             static_cast<float>(Screen.max.x - Screen.min.x), kMessageBandHeight, "center", "middle");
}

// Has to be called every frame, whatever the screen, since a new notice is noticed and its time
// started only here.
void CMenuController::drawSaveNotice() {
  const state::SaveNotice& notice = state::saveNotice();
  const double now = Engine::instance().worldTime();
  // Compares the count and not the text, so a second failure with the same words is shown again. A
  // notice at world time 10 stays until 14; another at 12 moves the end to 16.
  if (notice.count != saveNoticeShown_) {
    saveNoticeShown_ = notice.count;
    saveNoticeUntil_ = now + kSaveNoticeSeconds;
  }
  if (now >= saveNoticeUntil_) return;
  const float top = static_cast<float>(Screen.min.y) + kSaveNoticeTop;
  band(white, top, kSaveNoticeHeight, kDialogBandAlpha);
  if (!gameFontNS) return;
  gameFontNS->setScale(kSaveNoticeScale);
  // The text keeps 20 units free on both sides, hence twice the gap off the width: a screen 1000
  // wide leaves 960.
  drawStringFit(gameFontNS, notice.text, static_cast<float>(Screen.min.x) + kEdgeGapInBand, top,
                static_cast<float>(Screen.max.x - Screen.min.x) - 2.0f * kEdgeGapInBand, kSaveNoticeHeight, "center",
                "middle");
}

// The only way out is closing, by the button or by Back on keyboard or pad, which returns to the
// state the dialog was pushed over.
void CMenuController::drawNoCoins() {
  shortOfDialog(white, "coins", "Collect more by flying!");
  const engine::GuiRect closeAt{kCentredButtonX, kDialogButtonY, kWideButtonWidth, kWideButtonHeight};
  const bool close = textButton("Close", closeAt, closeAt, kTextButtonScale, longButtonShader) ||
                     state::controlPressed(state::Control::Back);
  drawControlHint(state::Control::Back, kCentredButtonX + kWideButtonWidth + kHintGap, kDialogButtonY, kHintWidth,
                  kHintHeight);
  if (close) {
    keyBlop();
    popState();
  }
}

// Offers the gem shop besides closing. On the pad, Confirm means buying and Back means closing; if
// both arrive in one frame, buying wins.
void CMenuController::drawNoGems() {
  shortOfDialog(white, "gems", "Collect more by flying or get some more!");
  const engine::GuiRect buyAt{kLeftButtonX, kDialogButtonY, kWideButtonWidth, kWideButtonHeight};
  const bool buy = textButton("Buy gems", buyAt, buyAt, kTextButtonScale, redButtonShader) ||
                   state::controlPadPressed(state::Control::Confirm);
  const engine::GuiRect closeAt{kRightButtonX, kDialogButtonY, kWideButtonWidth, kWideButtonHeight};
  const bool close = textButton("Close", closeAt, closeAt, kTextButtonScale, longButtonShader) ||
                     state::controlPressed(state::Control::Back);
  drawControlHint(state::Control::Back, kRightButtonX + (kWideButtonWidth - kHintWidth) / 2.0f,
                  kDialogButtonY + kWideButtonHeight + kHintGap, kHintWidth, kHintHeight);
  if (buy) {
    keyBlop();
    // The shop is pushed on top of this dialog, so closing the shop comes back here and not to the
    // vehicle selection.
    pushState(state::GameState::suggestBuy);
  } else if (close) {
    keyBlop();
    popState();
  }
}

// Lists the shop's offers from top to bottom. An empty product marks the coin exchange; the others
// name a store product. The gem counts of the store rows are labels only: the purchase is started
// with the product's name alone.
std::vector<CMenuController::GemShopRow> CMenuController::gemShopRows(bool offerTier1) {
  std::vector<GemShopRow> rows{{0.0f, 1, ""}};
  if (offerTier1) rows.push_back({0.0f, 10, "gems_tiny"});
  rows.push_back({0.0f, 24, "gems_small"});
  rows.push_back({0.0f, 54, "gems_medium"});
  rows.push_back({0.0f, 140, "gems_large"});
  // The heights are given once the list is complete, so an optional row leaves no hole. Without
  // the first tier the rows start at -260, -110, 40 and 190; with it, the later ones move down and
  // the last starts at 340.
  float y = kRowFirstY;
  for (GemShopRow& row : rows) {
    row.y = y;
    y += kRowStep;
  }
  return rows;
}

// Trades gemPrice coins for one gem, which is counted in the saved game's "continues". With a
// price of 500, 500 coins are enough and leave 0, while 499 change nothing and give false.
bool CMenuController::exchangeCoinsForGem() {
  CTrackedTable& saved = state::savedgame();
  const double price = saved.amount("gemPrice");
  // Tested before anything is written, so a refusal leaves the saved game untouched and the coins
  // cannot fall below 0.
  if (saved.amount("totalCoins") < price) return false;
  saved.set("totalCoins", saved.amount("totalCoins") - price);
  saved.set("continues", saved.amount("continues") + 1.0);
  sound().play("bonus_item");
  // Saved only after both fields have changed, so this save cannot hold the coins taken without
  // the gem given.
  state::save();
  return true;
}

// Draws the shop from back to front: band, title and coins, advert note, Close button, offers, and
// the large gem. A click on an offer acts at once inside its row, while closing waits until
// everything is drawn.
void CMenuController::drawGemShop() {
  Engine& engine = Engine::instance();
  engine::Gui& gui = engine.gui();
  band(white, kShopBandTop, kShopBandHeight, kDialogBandAlpha);
  const std::string& device = engine.platform().deviceKind();
  // On these two kinds of device neither the badge nor the line about adverts appears, and the
  // title has the full width.
  const bool adsNoted = device != "Playbook" && device != "BB10 Phone";
  const bool badge = adsNoted && state::savedgame().isZero("hideRemoveAdBanner");
  // Beside the badge, the title is centred in what is left of the band.
  const float titleLeft = static_cast<float>(Screen.min.x) + (badge ? kRemoveAdsSide : 0.0f);
  // On a screen from -512 to 512 with the badge, the title's box starts at -112 and is 624 wide.
  if (gameFontNS) {
    gameFontNS->setScale(kShopTitleScale);
    drawString(gameFontNS, "Get more gems!", titleLeft, kShopBandTop + kEdgeGapInBand,
               static_cast<float>(Screen.max.x) - titleLeft, 0.0f, "center");
  }
  // drawCoins writes at whatever scale the font has, so without this line the coin count would
  // take the title's larger size.
  if (gameFontNS) gameFontNS->setScale(shelfFontScale);
  drawCoins(static_cast<float>(Screen.min.y) - kShopCoinsAbove);

  if (adsNoted) {
    gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (badge) {
      gui.rect(static_cast<float>(Screen.min.x), kShopBandTop, kRemoveAdsSide, kRemoveAdsSide,
               core::getShader("removeads"));
    } else if (gameFontNS) {
      gameFontNS->setScale(1.0f);
      drawString(gameFontNS, "Any purchase removes all ads!", static_cast<float>(Screen.min.x), kAdsLineY,
                 static_cast<float>(Screen.max.x - Screen.min.x), 0.0f, "center", "top", {1.0f, 0.0f, 0.0f, 1.0f});
    }
  }

  const engine::GuiRect closeAt{kShopCloseX, kShopCloseY, kWideButtonWidth, kWideButtonHeight};
  const bool close = textButton("Close", closeAt, closeAt, kTextButtonScale, longButtonShader) ||
                     state::controlPressed(state::Control::Back);

  // The first tier is offered only while the saved game's "offerTier1" is not zero.
  for (const GemShopRow& row : gemShopRows(!state::savedgame().isZero("offerTier1"))) {
    if (row.product.empty())
      drawCoinOffer(row.y);
    else
      drawStoreOffer(row);
  }

  gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.rect(kShopGemX, kShopGemY, kShopGemSide, kShopGemSide, gemShader);

  if (close) {
    keyBlop();
    popState();
  }
}

// One offer row: the yellow pill (dimmed when the offer cannot be taken), the gem icon and the
// gem count on the left, the price right-aligned, with a coin icon after it for coin prices.
// True on a click of an offer that can be taken.
bool CMenuController::offerRow(float y, const std::string& count, const std::string& price, bool coins,
                               bool enabled) {
  engine::Gui& gui = Engine::instance().gui();
  // Halves the opacity of the icons and texts of an offer that cannot be taken; the pill itself
  // stays opaque and gets a darker yellow instead.
  const float fade = enabled ? 1.0f : 0.5f;
  if (enabled)
    gui.setColor(1.0f, 1.0f, 0.0f, 1.0f);
  else
    gui.setColor(0.5f, 0.5f, 0.0f, 1.0f);
  gui.rect(kRowX, y, kRowWidth, kRowHeight, longButtonShader);
  gui.setColor(1.0f, 1.0f, 1.0f, fade);
  gui.rect(kRowX + kRowIconInset, y + (kRowHeight - kRowIconSide) / 2.0f, kRowIconSide, kRowIconSide, gemShader);
  if (coins)
    gui.rect(kRowX + kRowWidth - kRowCoinInset - kRowCoinSide, y + (kRowHeight - kRowCoinSide) / 2.0f, kRowCoinSide,
             kRowCoinSide, coinShader);
  if (gameFontNS) {
    gameFontNS->setScale(kRowCountScale);
    // A copy, because the constant's own opacity is multiplied by the fade.
    platform::Color countColour = kRowCountColour;
    countColour.a *= fade;
    drawString(gameFontNS, count, kRowX + kRowCountX, y, kRowWidth, kRowHeight, "left", "middle", countColour);
    gameFontNS->setScale(kRowPriceScale);
    // The price ends at x 371.2 before a coin, which spans 385.2 to 441.2; without a coin it ends
    // at 441.2, so both kinds of row finish on the same edge.
    drawString(gameFontNS, price, kRowX, y, kRowWidth - (coins ? kRowPriceRight : kRowCoinInset), kRowHeight, "right",
               "middle", {1.0f, 1.0f, 1.0f, 0.8f * fade});
  }
  gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
  // The row is already painted, so the button over it gets no skin and no label and only takes the
  // press.
  gui.setButtonSkin(nullptr);
  gui.setButtonPressedSkin(nullptr);
  // The button is called for a dimmed row too, and its click is then dropped.
  return isClick(gui.button(kRowX, y, kRowWidth, kRowHeight, "")) && enabled;
}

void CMenuController::drawCoinOffer(float y) {
  const CTrackedTable& saved = state::savedgame();
  const double price = saved.amount("gemPrice");
  // The same test as in exchangeCoinsForGem, with equality allowed, so a row that can be clicked
  // is one the exchange accepts; its result is therefore not looked at.
  if (offerRow(y, "1", counterText(price), true, saved.amount("totalCoins") >= price)) {
    keyBlop();
    exchangeCoinsForGem();
  }
}

void CMenuController::drawStoreOffer(const GemShopRow& row) {
  const auto product = state::IAPS().find(row.product);
  // A product the store's table does not hold is not drawn. Its place stays empty, since the
  // heights of the rows are already fixed.
  if (product == state::IAPS().end()) return;
  if (offerRow(row.y, std::to_string(row.gems), product->second.localprice, false, true)) {
    keyBlop();
    // This only starts the purchase; its outcome comes later through the buyComplete, buyCanceled
    // and buyFailed calls.
    buyGems(row.product);
  }
}

}  // namespace frame
