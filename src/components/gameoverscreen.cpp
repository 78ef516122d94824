/*
 * Runs the game-over panel once per frame: the layout is computed, the bands and scores are
 * painted, then the buttons are drawn and polled together, and leaving the panel is handled last.
 * The two scores are read afresh on each draw, one from the running game and one from the saved
 * game. Leaving cleans up and sets up the game again before moving on to the menu or the vehicle
 * choice.
 */
#include "components/gameoverscreen.h"

#include <cstdio>
#include <optional>

#include "components/menucontroller.h"
#include "components/replayplayer.h"
#include "components/keyhint.h"
#include "components/runrules.h"
#include "components/textbutton.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "frame/Screen.h"
#include "frame/fonts.h"
#include "frame/sound.h"
#include "frame/util.h"
#include "platform/Log.h"
#include "services/replays.h"
#include "state/gamestate.h"
#include "state/controls.h"
#include "state/savedgame.h"

namespace frame {

using engine::Engine;

namespace {

// The recorded run's camera with "View Replay", in the button band.
constexpr float kCameraSide = 160.0f;
constexpr float kViewReplayTop = 30.0f;
constexpr float kViewReplayWidth = 240.0f;
constexpr float kViewReplayLabelHeight = 64.0f;

// GUI units, from the screen's centre.
constexpr float kBannerWidth = 1024.0f;
constexpr float kBannerHeight = 400.0f;
constexpr float kUpperBandAlpha = 0.5f;
// Two columns meet at the centre: Score spans -512 to 0 and HiScore 0 to 512, together as wide as
// the 1024-unit banner.
constexpr float kColumnWidth = 512.0f;
constexpr float kLabelTop = -250.0f;
constexpr float kLabelHeight = 60.0f;
constexpr float kNumberTop = -180.0f;
constexpr float kNumberHeight = 140.0f;
constexpr float kLabelScale = 2.0f;
constexpr float kNumberScale = 2.5f;
constexpr float kButtonBandAlpha = 0.7f;
constexpr float kHintSide = 64.0f;
constexpr float kShareGap = 24.0f;
constexpr float kShareScale = 1.8f;
constexpr float kTwinShareScale = 1.4f;
constexpr float kShareIconSide = 96.0f;
constexpr float kNoticeHeight = 80.0f;
constexpr float kNoticeScale = 1.2f;
// Counted on the engine's world time: sharing at 100.0 shows the notice until 102.0.
constexpr double kNoticeSeconds = 2.0;
const platform::Color kShareTint{1.0f, 0.2f, 0.2f, 1.0f};

// Drops the fraction toward zero, so 1234.9 reads 1234; the 32-byte buffer has room for a full
// int.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  return text;
}

}  // namespace

void GameOverScreen::load() {
  white_ = texture("white");
  // In the order of Banner.
  const char* const bannerNames[] = {"weldone_screen_eyes", "gameover_screen_eyes_amazing", "gameover_screen_eyes_omg",
                                     "gameover_screen_eyes_tryagain"};
  // banners_ is indexed by the Banner value cast to int, so a new or moved Banner needs the same
  // change in this list, in the count 4 and in the array's size.
  for (int i = 0; i < 4; ++i) banners_[i] = texture(bannerNames[i]);
  back_ = texture("drawingb_icon");
  restart_ = texture("restart");
  shareButton_ = texture("long_button");
  twinShareButton_ = texture("redbutton");
  facebook_ = texture("facebook");
  twitter_ = texture("twitter");
  camera_ = texture("cam_button");
}

void GameOverScreen::drawScores(const GameOverLayout& layout) {
  engine::Gui& gui = Engine::instance().gui();
  const float left = Screen.min.x;
  const float width = Screen.max.x - Screen.min.x;
  gui.pushColor(0.0f, 0.0f, 0.0f, kUpperBandAlpha);
  // The two bands meet on a whole pixel: no seam between them.
  gui.rectOnPixels(left, layout.upperBand.top, width, layout.upperBand.height, white_);
  gui.popColor();
  if (const std::optional<Banner> banner = game().banner)
    gui.rect(-kBannerWidth / 2.0f, layout.upperBand.top, kBannerWidth, kBannerHeight, banners_[static_cast<int>(*banner)]);

  const struct {
    const char* label;
    double value;
    float x;
  } columns[] = {{"Score", state::gamestate().amount("score"), -kColumnWidth},
                 {"HiScore", state::savedgame().amount("hiscore"), 0.0f}};
  for (const auto& column : columns) {
    // Each font is checked on its own, so a missing one drops just its line of text, not the
    // other.
    if (gameFontNS) {
      gui.pushFontScale(gameFontNS, kLabelScale);
      drawString(gameFontNS, column.label, column.x, kLabelTop, kColumnWidth, kLabelHeight, "center", "middle");
      gui.popFontScale();
    }
    if (digiFont) {
      gui.pushFontScale(digiFont, kNumberScale);
      drawString(digiFont, number(column.value), column.x, kNumberTop, kColumnWidth, kNumberHeight, "center",
                 "middle");
      gui.popFontScale();
    }
  }

  gui.pushColor(0.0f, 0.0f, 0.0f, kButtonBandAlpha);
  gui.rectOnPixels(left, layout.buttonBand.top, width, layout.buttonBand.height, white_);
  gui.popColor();
}

void GameOverScreen::draw() {
  Engine& engine = Engine::instance();
  engine::Gui& gui = engine.gui();
  const float left = Screen.min.x;
  const float width = Screen.max.x - Screen.min.x;
  const GameOverLayout layout = gameOverLayout();
  // Painting alone is skipped while the GUI is not drawing; the buttons below are called either
  // way, since they also report input.
  if (gui.drawing()) drawScores(layout);

  const engine::GuiRect& b = layout.back;
  const engine::GuiRect& r = layout.restart;
  gui.setButtonPressedSkin(nullptr);
  gui.setButtonSkin(back_);
  using state::Control;
  // The GUI button is the left operand so that it is called each time; a key or pad press adds to
  // its answer and cannot hide the button.
  const bool back = isClick(gui.button(b.x, b.y, b.width, b.height, "")) || state::controlPadPressed(Control::Pause) ||
                    state::controlPressed(Control::Back);
  gui.setButtonSkin(restart_);
  const bool restart =
      isClick(gui.button(r.x, r.y, r.width, r.height, "", engine::Focus::Main)) || state::controlPadPressed(Control::Confirm);
  gui.setButtonSkin(nullptr);

  // Hints are centred under their buttons: a 200-wide button at x 100 puts the 64-wide hint at
  // 168.
  drawControlHint(Control::Back, b.x + (b.width - kHintSide) / 2.0f, b.y + b.height, kHintSide, kHintSide);
  drawControlHint(Control::Confirm, r.x + (r.width - kHintSide) / 2.0f, r.y + r.height, kHintSide, kHintSide);

  // Sharing: one button, or one per service on the phone that shares to them by name.
  const std::string& device = engine.platform().deviceKind();
  const engine::GuiRect& s = layout.share;
  bool share = false;
  if (device == "BB10 Phone") {
    const engine::ShaderPtr icons[] = {facebook_, twitter_};
    for (int i = 0; i < 2; ++i) {
      // Mirrored about the centre, with s.x unused: for a width of 400 the buttons span -412 to
      // -12 and 12 to 412.
      const engine::GuiRect at{i == 0 ? -kShareGap / 2.0f - s.width : kShareGap / 2.0f, s.y, s.width, s.height};
      // The call comes before the or, so a click on the first button does not stop the second from
      // being drawn. Both lead to the same share action.
      share = drawTextButton("Share Score    ", at, at, kTwinShareScale, twinShareButton_, kShareTint) || share;
      gui.rect(at.x + at.width - kShareIconSide - 16.0f, at.y + (at.height - kShareIconSide) / 2.0f, kShareIconSide,
               kShareIconSide, icons[i]);
    }
  } else if (device != "Playbook") {
    share = drawTextButton("Share Score", s, s, kShareScale, shareButton_, kShareTint);
  }
  if (share) shareScore();
  // Tested after shareScore, so the notice can show in the frame of the click; the initial end of
  // -1 lies before a world time of zero or more.
  if (engine.worldTime() < shareNoticeEnd_ && gameFontNS) {
    gui.pushFontScale(gameFontNS, kNoticeScale);
    drawString(gameFontNS, "Copied to the clipboard", left, s.y + s.height + 20.0f, width, kNoticeHeight, "center", "middle");
    gui.popFontScale();
  }

  drawViewReplay();
  // Acted on after all the panel's drawing. Back wins when both were pressed in one frame. Both
  // ways clean up first, then set up, then switch state.
  if (back) {
    keyBlop();
    game().cleanUp();
    game().setupGame();
    game().resetGameToMenu();
  } else if (restart) {
    keyBlop();
    game().cleanUp();
    game().setupGame();
    game().startChooseVehicle();
  }
}

void GameOverScreen::drawViewReplay() {
  const std::optional<std::string>& last = services::replays().lastRecording();
  if (!last || !services::replaysOn() || replayPlayer().active()) return;
  engine::Gui& gui = Engine::instance().gui();
  const float x = -kCameraSide / 2.0f;
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.rect(x, kViewReplayTop, kCameraSide, kCameraSide, camera_);
  gui.popColor();
  const engine::GuiRect label{-kViewReplayWidth / 2.0f, kViewReplayTop + kCameraSide, kViewReplayWidth,
                              kViewReplayLabelHeight};
  gui.setButtonSkin(nullptr);
  gui.setButtonPressedSkin(nullptr);
  // One skinless button covers camera and label: 240 wide and 160 + 64 = 224 high, from y 30 to
  // 254.
  const bool view = isClick(gui.button(label.x, kViewReplayTop, label.width, kCameraSide + label.height, ""));
  if (gameFontNS) {
    gui.pushFontScale(gameFontNS, 0.8f);
    drawString(gameFontNS, "View Replay", label.x, label.y, label.width, label.height, "center", "middle");
    gui.popFontScale();
  }
  if (!view) return;
  keyBlop();
  // With gameOver as the return state, a playback problem is shown as a timed message rather than
  // as a gallery notice.
  game().playRecording(*last, state::GameState::gameOver);
}

void GameOverScreen::shareScore() {
  keyBlop();
  platform::Platform& platform = Engine::instance().platform();
  platform::log("ANALYTICS", "Share");
  // The desktop has no share sheet: the text goes to the clipboard, and the panel says so.
  platform.setClipboard(shareText(static_cast<int>(state::gamestate().amount("score")), platform.deviceKind()));
  // A further share restarts the full two seconds instead of adding to them.
  shareNoticeEnd_ = Engine::instance().worldTime() + kNoticeSeconds;
}

}  // namespace frame
