/*
 * Draws the settings in immediate mode: in each frame the call that paints a button also tells
 * whether it was clicked. The switches write their new value to the saved-game table at once, and
 * the volumes also to the mixer, while the table is saved when the screen is closed. Clicks that
 * lead elsewhere are held in flags until the drawing is done. load() has to run before draw(),
 * which uses its textures. The static helpers hold the layout and device rules and touch neither
 * the screen's members nor the engine.
 */
#include "components/optionsscreen.h"

#include <algorithm>
#include <cstdio>

#include "components/menucontroller.h"
#include "components/textbutton.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/sound/SoundEnvironment.h"
#include "frame/Screen.h"
#include "frame/core.h"
#include "frame/fonts.h"
#include "frame/sound.h"
#include "frame/util.h"
#include "platform/Log.h"
#include "state/gamestate.h"
#include "state/controls.h"
#include "state/savedgame.h"

namespace frame {

using engine::Engine;

namespace {

// GUI y grows downwards: the cover runs from -515 to -515 + 1027 = 512, which takes in Close at
// the bottom. The portrait, at -680, stands above it.
constexpr float kCoverTop = -515.0f;
constexpr float kCoverHeight = 1027.0f;
constexpr float kCoverAlpha = 0.8f;

constexpr float kButtonWidth = textButtonWidth;
constexpr float kImageHeight = 113.4f;
constexpr float kButtonHeight = textButtonHeight;
constexpr float kButtonAboveImage = 16.0f;
constexpr float kOffAlpha = 0.7f;

constexpr float kCloseX = -210.6f;
constexpr float kCloseImageY = 380.0f;
constexpr float kCloseImageHeight = 109.5f;
constexpr float kCloseButtonY = 365.0f;
constexpr float kBigScale = 1.8f;
// Beside Close, the way to the player's keys.
constexpr float kControlsX = 222.0f;
constexpr float kControlsWidth = 280.0f;
constexpr float kControlsScale = 1.2f;

constexpr float kRestoreCentredX = -210.6f;
constexpr float kRestoreBesideX = 10.0f;
constexpr float kRestoreY = -245.0f;
constexpr float kRestoreScale = 1.2f;

constexpr float kMusicX = -440.0f;
constexpr float kSoundX = 10.0f;
constexpr float kVolumeY = -390.0f;
constexpr double kMusicOnVolume = 0.5;
constexpr double kLoudMusicOnVolume = 0.9;  // devices with quieter speakers

constexpr float kReplayX = -440.0f;
constexpr float kReplayY = -245.0f;
constexpr float kNotifyX = -210.6f;
constexpr float kNotifyY = -50.0f;
constexpr float kSmallSwitchScale = 1.1f;
constexpr float kNoteScale = 0.8f;
constexpr float kNoteWidth = 420.0f;
constexpr float kNoteFirstY = -130.0f;
constexpr float kNoteSecondY = -100.0f;

constexpr float kPortraitX = 158.0f;
constexpr float kPortraitY = -680.0f;
constexpr float kPortraitSide = 256.0f;

constexpr float kTitleBoxX = -450.0f;
constexpr float kTitleBoxWidth = 900.0f;
constexpr float kTitleY = -500.0f;
constexpr float kRuleX = -500.0f;
constexpr float kRuleWidth = 1000.0f;
constexpr float kRuleHeight = 3.0f;
constexpr float kTitleRuleY = -415.0f;
constexpr float kStatisticsX = -480.0f;
constexpr float kStatisticsY = 60.0f;
constexpr float kStatisticsScale = 1.3f;
constexpr float kStatisticsRuleY = 120.0f;
constexpr float kRowsY = 130.0f;
constexpr float kRowPitch = 55.0f;
constexpr float kLabelX = -450.0f;
constexpr float kSubLabelX = -65.0f;
constexpr float kValueX = 110.0f;
constexpr float kLabelGap = 16.0f;  // least room between a label and its value's colon
constexpr float kEdgeGap = 16.0f;   // least room between a value and the screen's right edge

const platform::Color kOnTint{0.0f, 1.0f, 0.0f, 1.0f};

// Rounds to a whole number, so 41.0 reads ": 41". The largest double has 309 digits, so even with
// the colon, space, sign and terminator the text needs at most 313 bytes.
std::string counted(double value) {
  char buffer[400];  // room for any whole double
  std::snprintf(buffer, sizeof buffer, ": %.0f", value);
  return buffer;
}

// A time flown: no time at all reads "0 sec", so that the row still shows a value.
std::string flown(double seconds) {
  const std::string text = humanTime(seconds);
  return ": " + (text.empty() ? std::string("0 sec") : text);
}

}  // namespace

// Works out places and scales without drawing. A label may reach to 16 units before the value
// column at 110: from -450 that leaves 544 units, from the indented -65 only 159.
std::vector<OptionsScreen::StatisticsRow> OptionsScreen::statisticsRows(const engine::Font& font,
                                                                       const CTrackedTable& saved, float screenRight) {
  const struct {
    const char* label;
    float x;
    std::string value;
  } rows[] = {
      {"Total games played", kLabelX, counted(saved.amount("gamesPlayed"))},
      {"Total time played with Tobbin", kLabelX, flown(saved.amount("totalGameTime"))},
      {"with Doviro", kSubLabelX, flown(saved.amount("totalGameTimeDoviro"))},
      {"Total bamboo trees", kLabelX, counted(saved.amount("totalBamboo"))},
  };
  std::vector<StatisticsRow> out;
  float y = kRowsY;
  for (const auto& row : rows) {
    // However wide the font or the value, a label stays off its value and a value inside the
    // screen: they are drawn smaller instead.
    const float labelScale = scaleToFit(font, row.label, kSmallSwitchScale, kValueX - kLabelGap - row.x);
    // With the right edge at 500 a value has 500 - 16 - 110 = 374 units before it is shrunk.
    const float valueScale = scaleToFit(font, row.value, kSmallSwitchScale, screenRight - kEdgeGap - kValueX);
    // A text drawn smaller keeps its letters' middle on the row's.
    const auto lowered = [&font](float scale) { return font.capitalsMiddle() * (kSmallSwitchScale - scale); };
    // At scale 0.8 instead of 1.1 a text starts 0.3 times the font's capitals' middle lower; at
    // full scale the shift is zero.
    out.push_back({row.label, row.value, {row.x, y + lowered(labelScale)}, {kValueX, y + lowered(valueScale)},
                   labelScale, valueScale});
    // The rows start at y 130, 185, 240 and 295.
    y += kRowPitch;
  }
  return out;
}

engine::GuiRect OptionsScreen::portraitRect(float screenTop) {
  // A screen too short to show her whole above the box shrinks her into the room left between
  // its top edge and the title's rule.
  const float top = std::max(kPortraitY, screenTop);
  // From -680 there are 265 units down to the rule at -415, so the full 256 fits; a screen top of
  // -600 leaves 185, which becomes the side. The side is positive only while screenTop is less
  // than -415.
  const float side = std::min(kPortraitSide, kTitleRuleY - top);
  return {kPortraitX, top, side, side};
}

// An empty result makes draw() leave the button out. The replays switch shares this row on
// "iPhone" and "iPad", so there the button has to stand beside it; "BB10 Phone" has no such switch
// and gets it centred.
std::optional<float> OptionsScreen::restoreButtonX(const std::string& deviceKind) {
  if (deviceKind == "Android" || deviceKind == "Playbook") return std::nullopt;
  return deviceKind == "BB10 Phone" ? kRestoreCentredX : kRestoreBesideX;
}

double OptionsScreen::musicOnVolume(const std::string& deviceKind) {
  const bool loud = deviceKind == "BB10 Phone" || deviceKind == "Playbook" || deviceKind == "Android";
  return loud ? kLoudMusicOnVolume : kMusicOnVolume;
}

void OptionsScreen::load() {
  white_ = texture("white");
  longButton_ = texture("long_button");
  redButton_ = texture("redbutton");
  portrait_ = texture("doviro");
  // The panel is handed textures loaded just above, so this call has to come after them.
  controls_.load(longButton_, redButton_);
}

void OptionsScreen::draw() {
  Engine& engine = Engine::instance();
  engine::Gui& gui = engine.gui();
  const std::string& device = engine.platform().deviceKind();
  CTrackedTable& saved = state::savedgame();
  gui.setFont(gameFontNS);
  gui.setButtonSkin(nullptr);
  gui.setButtonPressedSkin(nullptr);

  // One button of this screen: its picture (on: "long_button" in tint; off: "redbutton"
  // faded) under a slightly taller press area. True when clicked this frame.
  auto optionButton = [&](float x, float y, float scale, const std::string& label, bool on,
                          platform::Color tint = colors::WHITE) {
    // The tint counts only while the option is on; an option that is off is white at 0.7, whatever
    // tint was passed.
    const platform::Color look = on ? tint : platform::Color{1.0f, 1.0f, 1.0f, kOffAlpha};
    const bool hit = drawTextButton(label, {x, y, kButtonWidth, kImageHeight},
                                {x, y - kButtonAboveImage, kButtonWidth, kButtonHeight}, scale,
                                on ? longButton_ : redButton_, look);
    if (hit) keyBlop();
    return hit;
  };

  // Popped again before the early return for the controls panel, so the colour stack stays
  // balanced on both paths.
  gui.pushColor(0.0f, 0.0f, 0.0f, kCoverAlpha);
  gui.rect(static_cast<float>(Screen.min.x), kCoverTop, static_cast<float>(Screen.max.x - Screen.min.x), kCoverHeight,
           white_);
  gui.popColor();

  // The screen entered again starts on the settings, not on the controls left open.
  const std::uint64_t frameNow = engine.frameNumber();
  // While the screen stays up, the frame number is one more than the last drawn. A gap, say 100
  // and then 250, means it was left in between.
  if (lastFrame_ + 1 != frameNow) controls_.close();
  // Has to be noted before the return below: otherwise the next frame would see a gap while the
  // panel is drawn and close it.
  lastFrame_ = frameNow;
  if (controls_.isOpen()) {
    // Its own screen for the focus: the settings' buttons are not its.
    gui.focus().setScreen("options controls");
    controls_.draw();
    // Nothing below runs while the panel is up, so Back is not read here as Close.
    return;
  }

  // Back takes the same path as a click on Close, with its sound, the save and the return to the
  // menu.
  const bool close = drawTextButton("Close", {kCloseX, kCloseImageY, kButtonWidth, kCloseImageHeight},
                                    {kCloseX, kCloseButtonY, kButtonWidth, kButtonHeight}, kBigScale, longButton_) ||
                     state::controlPressed(state::Control::Back);
  if (close) keyBlop();
  const engine::GuiRect controlsAt{kControlsX, kCloseImageY, kControlsWidth, kCloseImageHeight};
  const bool controls = drawTextButton("Controls", controlsAt, controlsAt, kControlsScale, longButton_);
  if (controls) keyBlop();

  bool restore = false;
  if (const std::optional<float> x = restoreButtonX(device))
    restore = optionButton(*x, kRestoreY, kRestoreScale, "Restore Purchases", true);

  const bool musicOn = saved.amount("musicVolume") > 0.0;
  if (optionButton(kMusicX, kVolumeY, kBigScale, musicOn ? "Music: On" : "Music: Off", musicOn, kOnTint)) {
    // musicOn is the state before the click, so the choice is the reverse of it. The level before
    // switching off is not kept: switching on again gives the device's fixed volume, such as 0.9
    // on "Android".
    saved.set("musicVolume", musicOn ? 0.0 : musicOnVolume(device));
    engine.sound().setMusicVolume(static_cast<float>(saved.amount("musicVolume")));
  }
  const bool soundOn = saved.amount("sfxVolume") > 0.0;
  if (optionButton(kSoundX, kVolumeY, kBigScale, soundOn ? "Sound: On" : "Sound: Off", soundOn, kOnTint)) {
    saved.set("sfxVolume", soundOn ? 0.0 : 1.0);
    engine.sound().setEffectVolume(static_cast<float>(saved.amount("sfxVolume")));
  }

  if (device == "iPhone" || device == "iPad") {
    // The saved flag is negative: zero means replays are on and the label says "No". A click then
    // stores 1, and the label changes with the next frame.
    const bool replays = saved.isZero("disableReplays");
    if (optionButton(kReplayX, kReplayY, kSmallSwitchScale, replays ? "Disable replays: No" : "Disable replays: Yes",
                     replays))
      saved.set("disableReplays", replays ? 1 : 0);
    gui.pushFontScale(gameFontNS, kNoteScale);
    drawString(gameFontNS, "Disable replays if you have", kReplayX, kNoteFirstY, kNoteWidth, 0.0f, "center");
    drawString(gameFontNS, "a slow device", kReplayX, kNoteSecondY, kNoteWidth, 0.0f, "center");
    gui.popFontScale();

    // Also a negative flag, but here the label is positive: zero reads "Notifications: Yes".
    const bool notify = saved.isZero("disableNotifications");
    if (optionButton(kNotifyX, kNotifyY, kSmallSwitchScale, notify ? "Notifications: Yes" : "Notifications: No",
                     notify))
      saved.set("disableNotifications", notify ? 1 : 0);
  }

  // This white holds for the portrait, the title, the rules and the rows, and is popped after the
  // last row.
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  const engine::GuiRect portrait = portraitRect(static_cast<float>(Screen.min.y));
  gui.rect(portrait.x, portrait.y, portrait.width, portrait.height, portrait_);

  gui.pushFontScale(gameFontNS, kBigScale);
  drawString(gameFontNS, "Settings", kTitleBoxX, kTitleY, kTitleBoxWidth, 0.0f, "center");
  gui.popFontScale();
  gui.rect(kRuleX, kTitleRuleY, kRuleWidth, kRuleHeight, redButton_);

  gui.pushFontScale(gameFontNS, kStatisticsScale);
  drawString(gameFontNS, "Statistics:", kStatisticsX, kStatisticsY);
  gui.popFontScale();
  gui.rect(kRuleX, kStatisticsRuleY, kRuleWidth, kRuleHeight, redButton_);

  // Worked out anew each frame, so the rows follow a change of the totals or of the screen's
  // width.
  for (const StatisticsRow& row : statisticsRows(*gameFontNS, saved, static_cast<float>(Screen.max.x))) {
    gui.pushFontScale(gameFontNS, row.labelScale);
    drawString(gameFontNS, row.label, row.labelAt.x, row.labelAt.y);
    gui.popFontScale();
    gui.pushFontScale(gameFontNS, row.valueScale);
    drawString(gameFontNS, row.value, row.valueAt.x, row.valueAt.y);
    gui.popFontScale();
  }
  gui.popColor();

  // Acted on after drawing: each leaves this screen.
  if (close) {
    // One action at most is taken per frame, and Close wins over the others. The save comes before
    // the reset to the menu, so that changed switches are stored first. A click on Restore while
    // payments are not possible only makes the sound.
    state::save();
    game().resetGameToMenu();
  } else if (controls) {
    controls_.open();
  } else if (restore && game().purchases().paymentsPossible()) {
    game().purchases().showConnecting("Restore Purchases");
    engine.platform().store().restore();
  }
}

}  // namespace frame
