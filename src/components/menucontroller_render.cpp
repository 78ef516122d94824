// What the controller draws each frame: the screen of the current state, then the white fade,
// the peep-hole and the controller pointer over everything.

#include <algorithm>

#include "components/menucontroller.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "frame/Screen.h"
#include "frame/core.h"
#include "frame/fonts.h"
#include "frame/mainstages.h"
#include "frame/pointer.h"
#include "frame/util.h"
#include "state/gamestate.h"

namespace frame {

using engine::Engine;

namespace {

constexpr float kTitleWidth = 874.0f;
constexpr float kTitleHeight = 440.0f;
constexpr float kTitleHighestTop = -620.0f;
constexpr float kTitleBelowTop = 140.0f;
constexpr float kPauseButtonSide = 139.2f;
constexpr float kEdgeGap = 16.0f;
constexpr float kMessageBandHeight = 600.0f;
constexpr float kMessageBandAlpha = 0.7f;
constexpr float kMessageScale = 1.7f;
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
  engine::Gui& gui = Engine::instance().gui();
  const std::string state = state::gamestate().get("state").text();

  if (state == "menu" || state == "menufade") drawMainMenu();

  if (state == "flight" && !state::gamestate().get("tutor").truthy()) {
    gui.setButtonSkin(pauseButtonShader);
    const engine::ButtonState pause = gui.button(Screen.max.x - kEdgeGap - kPauseButtonSide, Screen.min.y + kEdgeGap,
                                                 kPauseButtonSide, kPauseButtonSide, "");
    if (pause == engine::ButtonState::Clicked || Engine::instance().input().keyPressed("joystick menu 1")) {
      keyBlop();
      pauseGame();
    }
  }

  if (state == "message") {
    gui.setColor(0.0f, 0.0f, 0.0f, kMessageBandAlpha);
    gui.rect(Screen.min.x, -kMessageBandHeight / 2.0f, Screen.max.x - Screen.min.x, kMessageBandHeight, white);
    gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (gameFontNS) {
      gameFontNS->setScale(kMessageScale);
      drawString(gameFontNS, messageText, Screen.min.x, -kMessageBandHeight / 2.0f, Screen.max.x - Screen.min.x,
                 kMessageBandHeight, "center", "middle");
    }
  }

  drawWhiteFade();
  if (gameFontNS) gameFontNS->setScale(1.0f);
  if (drawPeep) drawPeepHole(peepPos.x, peepPos.y, peepRadius);
  doMousePointer();
}

void CMenuController::drawMainMenu() {
  heroFigures.headUpdate();
  engine::Gui& gui = Engine::instance().gui();
  if (aspect != 1.0 && titleShader) {
    const float top = std::max(kTitleHighestTop, static_cast<float>(Screen.min.y) + kTitleBelowTop);
    gui.rect(-kTitleWidth / 2.0f, top, kTitleWidth, kTitleHeight, titleShader);
  }
}

void CMenuController::drawWhiteFade() {
  if (whiteFade <= kWhiteFadeThreshold) return;
  engine::Gui& gui = Engine::instance().gui();
  gui.setColor(1.0f, 1.0f, 1.0f, whiteFade);
  gui.rect(Screen.min.x, Screen.min.y, Screen.max.x - Screen.min.x, Screen.max.y - Screen.min.y, white);
  gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void CMenuController::drawPeepHole(float x, float y, float r) {
  engine::Gui& gui = Engine::instance().gui();
  if (!peephole) peephole = core::getShader("peephole");
  gui.setColor(0.0f, 0.0f, 0.0f, peepAlpha);
  const PeepHoleRects rects = peepHoleRects(x, y, r, Screen.min, Screen.max);
  gui.rect(rects.hole.x, rects.hole.y, rects.hole.width, rects.hole.height, peephole);
  for (const engine::GuiRect& band : rects.bands)
    if (band.width > 0.0f && band.height > 0.0f) gui.rect(band.x, band.y, band.width, band.height, white);
}

}  // namespace frame
