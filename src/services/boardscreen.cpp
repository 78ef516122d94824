/*
 * Paints a ranked score table over the whole screen, anew in each frame. A non-empty identifier is
 * the sign that the screen is open: open stores it, close clears it and draw returns at once
 * without it. While open, draw darkens what lies below, asks the platform's game service for the
 * board, lays the rows out in fixed columns and last handles the back button and its keys, which
 * lead to close. The frame number kept by open stops the input that opened the screen from closing
 * it in the same frame.
 */
#include "services/boardscreen.h"

#include <ctime>

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "frame/Screen.h"
#include "frame/core.h"
#include "frame/fonts.h"
#include "frame/sound.h"
#include "frame/util.h"
#include "platform/Log.h"

namespace services {

namespace {

using engine::Engine;
using frame::Screen;

constexpr float kBandAlpha = 0.8f;
constexpr float kTitleY = -600.0f;
constexpr float kTitleScale = 2.2f;
constexpr float kHeaderY = -460.0f;
constexpr float kHeaderScale = 1.0f;
// Row i starts at kFirstRowY + i * kRowHeight: row 0 at -400, row 9 at 248 with its lower edge at
// 320. That leaves 60 units above the line at kPlaceLineY, so more or taller rows need that line
// moved too.
constexpr float kFirstRowY = -400.0f;
constexpr float kRowHeight = 72.0f;
constexpr float kRowScale = 1.25f;
constexpr float kScoreScale = 0.7f;
constexpr float kDateScale = 1.0f;
constexpr float kPlaceLineY = 380.0f;
constexpr float kPlaceScale = 1.4f;
constexpr float kBackSize = 139.2f;
constexpr float kBackMargin = 16.0f;
// Columns: left edge and width, GUI units.
constexpr float kPlaceX = -470.0f, kPlaceW = 80.0f;
// The columns must not overlap: place ends at -390, score spans -380 to -250, craft -220 to 100,
// hero 115 to 255 and date 270 to 485.
constexpr float kScoreX = -380.0f, kScoreW = 130.0f;
constexpr float kCraftX = -220.0f, kCraftW = 320.0f;
constexpr float kHeroX = 115.0f, kHeroW = 140.0f;
constexpr float kDateX = 270.0f, kDateW = 215.0f;
const platform::Color kGold{1.0f, 0.9f, 0.7f, 1.0f};
const platform::Color kFaint{1.0f, 1.0f, 1.0f, 0.7f};

}  // namespace

BoardScreen& boardScreen() {
  static BoardScreen screen;
  return screen;
}

// An empty identifier leaves the screen hidden, as showing() tests the text itself. A call while
// it is open switches to the new board.
void BoardScreen::open(const std::string& identifier) {
  platform::log("Board screen", identifier);
  identifier_ = identifier;
  openedInFrame_ = Engine::instance().frameNumber();
}

void BoardScreen::close() {
  if (!showing()) return;
  platform::log("Board screen closed", identifier_);
  identifier_.clear();
}

engine::GuiRect BoardScreen::backButtonRect(float left, float bottom) {
  return {left + kBackMargin, bottom - kBackMargin - kBackSize, kBackSize, kBackSize};
}

// Broken down as UTC, so the machine's time zone does not shift the day: 0 gives 1970-01-01.
std::string BoardScreen::dateText(long long seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

bool BoardScreen::draw() {
  if (!showing()) return false;
  Engine& engine = Engine::instance();
  engine::Gui& gui = engine.gui();
  const float left = Screen.min.x, top = Screen.min.y, width = Screen.max.x - Screen.min.x;
  gui.pushColor(0.0f, 0.0f, 0.0f, kBandAlpha);
  gui.rect(left, top, width, Screen.max.y - Screen.min.y, frame::core::getShader("white"));
  gui.popColor();

  // Asked for on each draw; the screen keeps no copy of the board between frames.
  const platform::Board board = engine.platform().gameService().board(identifier_, kRows);
  const engine::FontPtr& font = frame::gameFontNS;
  const engine::FontPtr& digits = frame::digiFont;
  // Without both fonts the table is left out, but the dark band and the back button below still
  // work, so the screen can be closed.
  if (font && digits) {
    gui.pushFontScale(font, kTitleScale);
    frame::drawString(font, "Best runs", left, kTitleY, width, 0.0f, "center", "top", kGold);
    gui.popFontScale();
    gui.pushFontScale(font, kHeaderScale);
    frame::drawString(font, "Score", kScoreX, kHeaderY, kScoreW, 0.0f, "right", "top", kFaint);
    frame::drawString(font, "Vehicle", kCraftX, kHeaderY, kCraftW, 0.0f, "left", "top", kFaint);
    frame::drawString(font, "Hero", kHeroX, kHeaderY, kHeroW, 0.0f, "left", "top", kFaint);
    frame::drawString(font, "Date", kDateX, kHeaderY, kDateW, 0.0f, "right", "top", kFaint);
    gui.popFontScale();
    for (std::size_t i = 0; i < board.best.size(); ++i) {
      const platform::ScoreRecord& r = board.best[i];
      const float y = kFirstRowY + kRowHeight * static_cast<float>(i);
      // lastPlace counts from 1 and i from 0: place 3 makes row 2 gold. A place beyond the listed
      // rows, or 0, colours none.
      const bool last = static_cast<int>(i) + 1 == board.lastPlace;
      const platform::Color colour = last ? kGold : frame::colors::WHITE;
      gui.pushFontScale(font, kRowScale);
      frame::drawString(font, std::to_string(i + 1) + ".", kPlaceX, y, kPlaceW, kRowHeight, "right", "middle", colour);
      gui.popFontScale();
      gui.pushFontScale(digits, kScoreScale);
      // The cast cuts the fraction off: 1234.9 is shown as 1234.
      frame::drawString(digits, std::to_string(static_cast<long long>(r.score)), kScoreX, y, kScoreW, kRowHeight,
                        "right", "middle", colour);
      gui.popFontScale();
      gui.pushFontScale(font, kRowScale);
      frame::drawStringFit(font, r.details.craft, kCraftX, y, kCraftW, kRowHeight, "left", "middle", colour);
      frame::drawStringFit(font, r.details.hero, kHeroX, y, kHeroW, kRowHeight, "left", "middle", colour);
      gui.popFontScale();
      gui.pushFontScale(font, kDateScale);
      frame::drawStringFit(font, dateText(r.time), kDateX, y, kDateW, kRowHeight, "right", "middle", colour);
      gui.popFontScale();
    }
    gui.pushFontScale(font, kPlaceScale);
    const std::string line = board.submitted == 0
                                 ? "No runs yet: fly one!"
                                 : "Your last run: place " + std::to_string(board.lastPlace) + " of " +
                                       std::to_string(board.submitted);
    frame::drawStringFit(font, line, left, kPlaceLineY, width, 0.0f, "center", "top", kGold);
    gui.popFontScale();
  }

  const engine::GuiRect back = backButtonRect(left, Screen.max.y);
  gui.setButtonSkin(frame::core::getShader("drawingb_icon"));
  gui.setButtonPressedSkin(nullptr);
  const bool clicked = gui.button(back.x, back.y, back.width, back.height, "") == engine::ButtonState::Clicked;
  // Takes the icon skin back, so that buttons drawn later do not inherit it.
  gui.setButtonSkin(nullptr);
  const engine::Input& input = engine.input();
  // The touch that opened it (the menu's button stands where the back button does) ends in the
  // frame it opened: only later frames close it.
  const bool fresh = engine.frameNumber() == openedInFrame_;
  if (!fresh && (clicked || input.keyPressed("escape") || input.keyPressed("joystick b"))) {
    frame::keyBlop();
    close();
  }
  // Also true in the frame that closed it, since the screen was still drawn in it.
  return true;
}

}  // namespace services
