/*
 * Draws the offer of a second character and passes the player's answer on to the controller. draw
 * lays down a dark band, then the buttons, portrait, badge, title, price and pitch, and acts on
 * the buttons last. Two saved flags and the store's product list decide whether badge and price
 * appear. title is a static calculation apart from the drawing, so the title's place depends on
 * nothing but its arguments.
 */
#include "components/doviroscreen.h"

#include <algorithm>

#include "components/menucontroller.h"
#include "components/textbutton.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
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

// The band reaches from -405 to 395, so the title at -380 and the price at 320 both start inside
// it.
constexpr float kBandTop = -405.0f;
constexpr float kBandHeight = 800.0f;
constexpr float kBandAlpha = 0.7f;
constexpr float kButtonWidth = textButtonWidth;
constexpr float kImageHeight = 113.4f;
constexpr float kButtonHeight = textButtonHeight;
constexpr float kCloseX = -454.0f;
constexpr float kUnlockX = 35.0f;
constexpr float kImageY = 200.0f;
constexpr float kButtonY = 185.0f;
constexpr float kButtonScale = 1.8f;
constexpr float kPortraitSide = 256.0f;
constexpr float kPortraitX = -128.0f;
constexpr float kPortraitY = -280.0f;
constexpr float kBadgeSide = 400.0f;
constexpr float kTextBoxWidth = 900.0f;
constexpr float kTitleY = -380.0f;
constexpr float kTitleBesideBadgeX = -325.0f;
constexpr float kTitleGap = 16.0f;  // least room between the title and the badge or a screen edge
constexpr float kCentredBoxX = -450.0f;
constexpr float kPitchScale = 1.3f;
constexpr float kPitchFirstY = -25.0f;
constexpr float kPitchSecondY = 45.0f;
constexpr float kHintY = 115.0f;
constexpr platform::Color kHintColour{0.1f, 0.5f, 0.3f, 1.0f};
constexpr float kPriceScale = 1.5f;
constexpr float kPriceY = 320.0f;
constexpr platform::Color kPriceColour{1.0f, 1.0f, 1.0f, 0.7f};

}  // namespace

void DoviroOfferScreen::load() {
  white_ = texture("white");
  closeButton_ = texture("long_button");
  unlockButton_ = texture("redbutton");
  portrait_ = texture("doviro");
  removeAds_ = texture("removeads");
}

DoviroOfferScreen::Title DoviroOfferScreen::title(const engine::Font& font, bool badge, float screenLeft,
                                                 float screenRight) {
  // Beside the badge the title is centred in the box right of it; where that box reaches past
  // the screen, or the title past the badge, the title moves right into the room between the
  // badge and the screen's edge, and is drawn smaller only when even that room is too narrow.
  const float boxX = badge ? kTitleBesideBadgeX : kCentredBoxX;
  // The badge is drawn from the screen's left edge, so the room starts its 400 plus the gap of 16
  // further in.
  const float roomLeft = badge ? screenLeft + kBadgeSide + kTitleGap : screenLeft + kTitleGap;
  const float roomRight = screenRight - kTitleGap;
  const float scale = scaleToFit(font, titleText, kButtonScale, roomRight - roomLeft);
  const float width = font.measure(titleText, scale).x;
  const float centred = boxX + (kTextBoxWidth - width) / 2.0f;
  // Scaling has made the title fit the room, so both limits can hold at once. On a screen from
  // -540 to 540 with the badge, the room is -124 to 524; a title 600 wide would be centred at
  // -175, and the left limit moves it to -124, where it ends at 476.
  return {std::max(roomLeft, std::min(centred, roomRight - width)), scale};
}

void DoviroOfferScreen::draw() {
  engine::Gui& gui = Engine::instance().gui();
  const float left = static_cast<float>(Screen.min.x);
  const float width = static_cast<float>(Screen.max.x - Screen.min.x);

  gui.pushColor(0.0f, 0.0f, 0.0f, kBandAlpha);
  gui.rect(left, kBandTop, width, kBandHeight, white_);
  gui.popColor();

  // The answers are only noted here and acted on at the end of the drawing.
  const bool close = drawTextButton("Close", {kCloseX, kImageY, kButtonWidth, kImageHeight},
                                    {kCloseX, kButtonY, kButtonWidth, kButtonHeight}, kButtonScale, closeButton_) ||
                     state::controlPressed(state::Control::Back);
  const bool unlock = drawTextButton("Unlock", {kUnlockX, kImageY, kButtonWidth, kImageHeight},
                                     {kUnlockX, kButtonY, kButtonWidth, kButtonHeight}, kButtonScale, unlockButton_);
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.rect(kPortraitX, kPortraitY, kPortraitSide, kPortraitSide, portrait_);

  // The flag hides the badge, so zero means show it. The same value goes to title, which keeps the
  // title clear of a badge that is really there.
  const bool badge = state::savedgame().isZero("hideRemoveAdBanner");
  if (badge) gui.rect(left, kBandTop, kBadgeSide, kBadgeSide, removeAds_);
  // The font is dereferenced here, so it has to be loaded before this screen is drawn.
  const Title heading = title(*gameFontNS, badge, left, static_cast<float>(Screen.max.x));
  gui.pushFontScale(gameFontNS, heading.scale);
  drawString(gameFontNS, titleText, heading.x, kTitleY);
  gui.popFontScale();

  // find leaves the product list as it is when the entry is absent. The offer then stands without
  // a price, and Unlock works all the same.
  const auto doviro = state::IAPS().find("doviro");
  if (state::savedgame().isZero("hidePriceDoviro") && doviro != state::IAPS().end()) {
    gui.pushFontScale(gameFontNS, kPriceScale);
    drawString(gameFontNS, "Unlock for " + doviro->second.localprice, kUnlockX, kPriceY, kButtonWidth, kButtonHeight,
               "center", "top", kPriceColour);
    gui.popFontScale();
  }

  // The two lines at -25 and 45 share the box from -450 to 450, which centres them on x 0.
  gui.pushFontScale(gameFontNS, kPitchScale);
  drawString(gameFontNS, "Doviro is lightweight.", kCentredBoxX, kPitchFirstY, kTextBoxWidth, 0.0f, "center");
  drawString(gameFontNS, "She can fly with half the fuel Tobbin uses", kCentredBoxX, kPitchSecondY, kTextBoxWidth,
             0.0f, "center");
  gui.popFontScale();
  // The line about restoring is left out on Android. Elsewhere it fits between the pitch and the
  // buttons.
  if (Engine::instance().platform().deviceKind() != "Android") {
    gui.pushFontScale(gameFontNS, 1.0f);
    // One line, made smaller where the font runs wide, so that it stays centred.
    drawStringFit(gameFontNS, "If you have bought Doviro before, restore her from settings", kCentredBoxX, kHintY,
               kTextBoxWidth, 0.0f, "center", "top", kHintColour);
    gui.popFontScale();
  }
  gui.popColor();

  // Acted on after the last pop, so the colour and font scale stacks are balanced before the game
  // changes state. Close wins over Unlock.
  if (close) {
    keyBlop();
    game().resetGameToMenu();
  } else if (unlock) {
    keyBlop();
    game().buyDoviro();
  }
}

}  // namespace frame
