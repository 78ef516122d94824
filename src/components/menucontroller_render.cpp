// What the controller draws each frame: the screen of the current state with the controller
// pointer, then the white fade and the peep-hole over everything.

#include <algorithm>
#include <cmath>

#include "components/gamescreen.h"
#include "components/gascontroller.h"
#include "components/textbutton.h"
#include "components/menucontroller.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "frame/Screen.h"
#include "frame/core.h"
#include "frame/fonts.h"
#include "frame/sound.h"
#include "frame/pointer.h"
#include "frame/util.h"
#include "platform/Log.h"
#include "state/gamestate.h"
#include "state/controls.h"
#include "state/savedgame.h"

namespace frame {

using engine::Engine;

namespace {

// The band that tells the player a save failed: across the top, for a few seconds.
constexpr double kSaveNoticeSeconds = 4.0;
constexpr float kSaveNoticeTop = 40.0f;
constexpr float kSaveNoticeHeight = 110.0f;
constexpr float kSaveNoticeScale = 1.2f;
constexpr float kSaveNoticeAlpha = 0.7f;
constexpr float kSaveNoticeEdgeGap = 20.0f;
constexpr float kWhiteFadeThreshold = 0.01f;

}  // namespace

PeepHoleRects peepHoleRects(float x, float y, float r, engine::Vec2 min, engine::Vec2 max) {
  PeepHoleRects out;
  out.hole = {x - r, y - r, 2.0f * r, 2.0f * r};
  const float width = max.x - min.x;
  out.bands[0] = {min.x, min.y, width, (y - r) - min.y};  // above
  out.bands[1] = {min.x, y + r, width, max.y - (y + r)};  // below
  out.bands[2] = {min.x, y - r, (x - r) - min.x, 2.0f * r};  // left
  out.bands[3] = {x + r, y - r, max.x - (x + r), 2.0f * r};  // right
  return out;
}

void CMenuController::onRenderGUI() {
  // An advert or a board over the game takes the whole screen and its input.
  if (overlays_.draw()) {
    Engine::instance().gui().focus().setScreen("overlay");
    return;
  }
  // The focus of keys and controller follows the screen of the state.
  engine::Gui& gui = Engine::instance().gui();
  gui.focus().setScreen(state::name(state::currentState()));
  gui.setFocusKeys(state::focusKeys());

  // The screen of the state the frame began in, even when its buttons change the state.
  using state::GameState;
  const GameState now = state::currentState();
  if (GameScreen* screen = screenFor(now)) screen->draw();
  drawSaveNotice();

  // Whatever screen is up, the controller's pointer is moved and drawn once, last on it.
  doMousePointer();

  drawWhiteFade();
  if (gameFontNS) gameFontNS->setScale(1.0f);
  if (drawPeep) drawPeepHole(peepPos.x, peepPos.y, peepRadius);
}

void CMenuController::drawWhiteFade() {
  if (whiteFade <= kWhiteFadeThreshold) return;
  engine::Gui& gui = Engine::instance().gui();
  gui.pushColor(1.0f, 1.0f, 1.0f, whiteFade);
  gui.rect(Screen.min.x, Screen.min.y, Screen.max.x - Screen.min.x, Screen.max.y - Screen.min.y, white);
  gui.popColor();
}

void CMenuController::drawPeepHole(float x, float y, float r) {
  engine::Gui& gui = Engine::instance().gui();
  if (!peephole) peephole = GameScreen::texture("peephole");
  gui.setColor(0.0f, 0.0f, 0.0f, peepAlpha);
  const PeepHoleRects rects = peepHoleRects(x, y, r, Screen.min, Screen.max);
  // On whole pixels, so that the pieces meet without a seam of sky between them.
  gui.rectOnPixels(rects.hole.x, rects.hole.y, rects.hole.width, rects.hole.height, peephole);
  for (const engine::GuiRect& band : rects.bands)
    if (band.width > 0.0f && band.height > 0.0f) gui.rectOnPixels(band.x, band.y, band.width, band.height, white);
}

void CMenuController::drawSaveNotice() {
  const state::SaveNotice& notice = state::saveNotice();
  const double now = Engine::instance().worldTime();
  if (notice.count != saveNoticeShown_) {
    saveNoticeShown_ = notice.count;
    saveNoticeUntil_ = now + kSaveNoticeSeconds;
  }
  if (now >= saveNoticeUntil_) return;
  const float top = static_cast<float>(Screen.min.y) + kSaveNoticeTop;
  screenBand(white, top, kSaveNoticeHeight, kSaveNoticeAlpha);
  if (!gameFontNS) return;
  gameFontNS->setScale(kSaveNoticeScale);
  drawStringFit(gameFontNS, notice.text, static_cast<float>(Screen.min.x) + kSaveNoticeEdgeGap, top,
                static_cast<float>(Screen.max.x - Screen.min.x) - 2.0f * kSaveNoticeEdgeGap, kSaveNoticeHeight, "center",
                "middle");
}

}  // namespace frame
