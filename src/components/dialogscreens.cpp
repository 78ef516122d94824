/*
 * Draws four overlay screens and turns the answers given on them into changes of game state. Each
 * load fetches textures by name, and each draw puts down a band and text, draws its buttons if it
 * has some, and acts on the result within the same call. The message screen takes its text through
 * show and has no way out of its own. Coordinates are GUI units with 0 in the middle, so half a
 * size with a minus sign centres a thing.
 */
#include "components/dialogscreens.h"

#include <string>

#include "components/keyhint.h"
#include "components/menucontroller.h"
#include "components/textbutton.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "frame/Screen.h"
#include "frame/fonts.h"
#include "frame/sound.h"
#include "frame/util.h"
#include "state/controls.h"
#include "state/gamestate.h"

namespace frame {

using engine::Engine;

namespace {

constexpr float kHintWidth = 102.0f;
constexpr float kHintHeight = 112.0f;
constexpr float kHintGap = 12.0f;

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

// The band and the lines of a "not enough" dialog; what: "coins" or "gems".
void shortOfDialog(const engine::ShaderPtr& white, const std::string& what, const char* advice) {
  screenBand(white, -kShortBandHeight / 2.0f, kShortBandHeight, kDialogBandAlpha);
  centredLine("Not enough " + what + "!", kShortTitleY, kShortTitleScale);
  const std::string lines[] = {"You don't have enough " + what + " to buy", "this vehicle. ", advice};
  float y = kShortLineY;
  // The three lines stand at y -170, -110 and -50, above the buttons at 170.
  for (const std::string& line : lines) {
    centredLine(line, y, kShortLineScale);
    y += kShortLineStep;
  }
}

}  // namespace

void PauseScreen::load() {
  white_ = texture("white");
  restart_ = texture("restart");
  resume_ = texture("play_03");
}

void PauseScreen::draw() {
  engine::Gui& gui = Engine::instance().gui();
  screenBand(white_, -kPauseBandHeight / 2.0f, kPauseBandHeight, kPauseBandAlpha);
  centredLine("PAUSED", kPausedY, kPausedScale);

  // The gap is centred on x 0: the left button starts at -20 - 208.8 = -228.8 and the right one at
  // 20.
  const float leftX = -kPauseButtonGap / 2.0f - kPauseButtonWidth;
  const float rightX = kPauseButtonGap / 2.0f;
  const float top = -kPauseButtonHeight / 2.0f;
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.setButtonPressedSkin(nullptr);
  gui.setButtonSkin(restart_);
  using state::Control;
  // The back key ends the run, unless it is also the pause key: that one goes back to the run.
  const state::Controls& controls = state::controls();
  // With one key bound to both controls, a single press would set end and resume together, and end
  // wins below. Keys and pad buttons are compared apart, so a shared key does not take the pad's
  // way to end the run.
  const bool backKeyEnds = controls[Control::Back].key != controls[Control::Pause].key;
  const bool backPadEnds = controls[Control::Back].pad != controls[Control::Pause].pad;
  // The button comes first in the chain because || stops at the first true term: behind the key
  // tests it would not be drawn in the frame of the key press.
  const bool end = isClick(gui.button(leftX, top, kPauseButtonWidth, kPauseButtonHeight, "")) ||
                   (backPadEnds && state::controlPadPressed(Control::Back)) ||
                   (backKeyEnds && state::controlKeyPressed(Control::Back));
  // The skin is state of the GUI, so it has to be changed between the two buttons.
  gui.setButtonSkin(resume_);
  // Resuming is the safe answer: the focus starts there, as the controller's confirm button does.
  const bool resume =
      isClick(gui.button(rightX, top, kPauseButtonWidth, kPauseButtonHeight, "", engine::Focus::Main)) ||
      state::controlPadPressed(Control::Confirm) || state::controlKeyPressed(Control::Pause);
  if (keyHintsShown()) {
    // The hints hang 12 below the buttons, at -103.5 + 207 + 12 = 115.5, each centred under its
    // button by half the difference of the widths, 53.4.
    const float hintY = top + kPauseButtonHeight + kHintGap;
    // The keyboard's way back to the run is the pause key again.
    const bool pad = Engine::instance().input().controllerCount() > 0 &&
                     Engine::instance().input().lastDevice() != engine::InputDevice::Keyboard;
    // No hint for Back where it shares its binding with Pause on the device in use, since it does
    // not end the run there.
    if (pad ? backPadEnds : backKeyEnds)
      drawControlHint(Control::Back, leftX + (kPauseButtonWidth - kHintWidth) / 2.0f, hintY, kHintWidth, kHintHeight);
    if (pad)
      drawControlHint(Control::Confirm, rightX + (kPauseButtonWidth - kHintWidth) / 2.0f, hintY, kHintWidth,
                      kHintHeight);
    else
      drawControlHint(Control::Pause, rightX + (kPauseButtonWidth - kHintWidth) / 2.0f, hintY, kHintWidth,
                      kHintHeight);
  }
  gui.popColor();

  // Both answers call resumeGame; ending the run adds tobbinTouchDown after it. If both come in
  // one frame, ending wins.
  if (end) {
    keyBlop();
    game().resumeGame();
    game().tobbinTouchDown();
  } else if (resume) {
    keyBlop();
    game().resumeGame();
  }
}

void MessageScreen::load() { white_ = texture("white"); }

void MessageScreen::show(const std::string& text, bool storeWait) {
  // Text and flag are set before the state is pushed, so the message is complete once the state is
  // entered. Both are replaced on each call, so a later ordinary message also clears the store
  // flag.
  messageText_ = text;
  storeWait_ = storeWait;
  game().pushState(state::GameState::message);
}

bool MessageScreen::showsStoreWait() const {
  // The flag stays set after the message has gone, until the next show, so the current state has
  // to be checked as well.
  return storeWait_ && state::currentState() == state::GameState::message;
}

void MessageScreen::draw() {
  screenBand(white_, -kMessageBandHeight / 2.0f, kMessageBandHeight, kDialogBandAlpha);
  // Without the font the band still appears, just with no text on it.
  if (!gameFontNS) return;
  engine::Gui& gui = Engine::instance().gui();
  gui.pushFontScale(gameFontNS, kMessageScale);
  // The text box is the band itself, screen wide and from -300 to 300, so "center" and "middle"
  // put the text at the band's centre.
  drawString(gameFontNS, messageText_, static_cast<float>(Screen.min.x), -kMessageBandHeight / 2.0f,
             static_cast<float>(Screen.max.x - Screen.min.x), kMessageBandHeight, "center", "middle");
  gui.popFontScale();
}

void NoCoinsScreen::load() {
  white_ = texture("white");
  closeButton_ = texture("long_button");
}

void NoCoinsScreen::draw() {
  shortOfDialog(white_, "coins", "Collect more by flying!");
  const engine::GuiRect closeAt{kCentredButtonX, kDialogButtonY, kWideButtonWidth, kWideButtonHeight};
  // The button is drawn before the control is asked, so it stays visible in the frame in which
  // Back closes the dialog.
  const bool close = drawTextButton("Close", closeAt, closeAt, kTextButtonScale, closeButton_) ||
                     state::controlPressed(state::Control::Back);
  drawControlHint(state::Control::Back, kCentredButtonX + kWideButtonWidth + kHintGap, kDialogButtonY, kHintWidth,
                  kHintHeight);
  if (close) {
    keyBlop();
    game().popState();
  }
}

void NoGemsScreen::load() {
  white_ = texture("white");
  buyButton_ = texture("redbutton");
  closeButton_ = texture("long_button");
}

void NoGemsScreen::draw() {
  shortOfDialog(white_, "gems", "Collect more by flying or get some more!");
  const engine::GuiRect buyAt{kLeftButtonX, kDialogButtonY, kWideButtonWidth, kWideButtonHeight};
  // The pad's Confirm buys. The keyboard's Confirm key is not asked for here.
  const bool buy = drawTextButton("Buy gems", buyAt, buyAt, kTextButtonScale, buyButton_) ||
                   state::controlPadPressed(state::Control::Confirm);
  const engine::GuiRect closeAt{kRightButtonX, kDialogButtonY, kWideButtonWidth, kWideButtonHeight};
  const bool close = drawTextButton("Close", closeAt, closeAt, kTextButtonScale, closeButton_) ||
                     state::controlPressed(state::Control::Back);
  // With two buttons side by side the hint goes below Close, not to its right as in the coins
  // dialog.
  drawControlHint(state::Control::Back, kRightButtonX + (kWideButtonWidth - kHintWidth) / 2.0f,
                  kDialogButtonY + kWideButtonHeight + kHintGap, kHintWidth, kHintHeight);
  // Buying is pushed on top, so this dialog stays on the stack underneath, while Close pops it.
  // Buying wins if both come in one frame.
  if (buy) {
    keyBlop();
    game().pushState(state::GameState::suggestBuy);
  } else if (close) {
    keyBlop();
    game().popState();
  }
}

}  // namespace frame
