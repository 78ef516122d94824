// What the controller draws each frame: the screen of the current state with the controller
// pointer, then the white fade and the peep-hole over everything; and the main menu.

#include <algorithm>
#include <cmath>

#include "components/gascontroller.h"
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

constexpr float kTitleWidth = 874.0f;
constexpr float kTitleHeight = 440.0f;
constexpr float kTitleHighestTop = -620.0f;
constexpr float kTitleBelowTop = 140.0f;
constexpr float kEdgeGap = 16.0f;
constexpr float kWhiteFadeThreshold = 0.01f;

constexpr float kPlayTop = 350.0f;
constexpr float kPlaySquareTop = 50.0f;
constexpr float kPlayBottomGap = 128.0f;
constexpr float kPlayWidth = 311.4f;
constexpr float kPlayHeight = 309.6f;
constexpr double kPlayWobble = 3.0;

constexpr double kMoreGamesAfter = 10.0;
constexpr float kMoreGamesTop = 30.0f;
constexpr float kMoreGamesWidth = 300.0f;
constexpr float kMoreGamesHeight = 110.0f;
constexpr float kMoreGamesScale = 2.0f;
// The maker's vendor page in BlackBerry World, where "More games" leads.
const char* const kVendorPageUrl = "appworld://vendor/aerobolt";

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
  if (drawServiceOverlays()) {
    Engine::instance().gui().focus().setScreen("overlay");
    return;
  }
  // The focus of keys and controller follows the screen of the state.
  engine::Gui& gui = Engine::instance().gui();
  gui.focus().setScreen(state::name(state::currentState()));
  gui.setFocusKeys(focusKeysFor(state::controls()));

  // The screen of the state the frame began in, even when its buttons change the state.
  using state::GameState;
  switch (state::currentState()) {
    case GameState::menu:
    case GameState::menuFade:
      drawMainMenu();
      break;
    case GameState::unlockDoviro:
      stateUnlockDoviro();
      break;
    case GameState::gameOver:
      drawGameOver();
      break;
    case GameState::flight:
      drawPauseButton();
      drawFlightHud();
      break;
    case GameState::tobbinTouched:
      drawFlightHud();
      break;
    case GameState::noCoins:
      drawNoCoins();
      break;
    case GameState::noGems:
      drawNoGems();
      break;
    case GameState::suggestBuy:
      drawGemShop();
      break;
    case GameState::chooseVehicle:
    case GameState::vehiclesFade:
      renderChooseVehicle();
      break;
    case GameState::message:
      drawMessage();
      break;
    case GameState::options:
      stateOptions();
      break;
    case GameState::gallery:
      stateGallery();
      break;
    case GameState::paused:
      drawPauseScreen();
      break;
    case GameState::none:
    case GameState::resettingToMenu:
      break;
  }
  drawSaveNotice();

  // Whatever screen is up, the controller's pointer is moved and drawn once, last on it.
  doMousePointer();

  drawWhiteFade();
  if (gameFontNS) gameFontNS->setScale(1.0f);
  if (drawPeep) drawPeepHole(peepPos.x, peepPos.y, peepRadius);
}

engine::GuiRect CMenuController::playButtonRect(bool squareScreen, float screenBottom, double t) {
  const float top = std::min(squareScreen ? kPlaySquareTop : kPlayTop, screenBottom - kPlayBottomGap - kPlayWidth);
  const auto w = static_cast<float>(kPlayWobble * (std::sin(20.0 * t) + std::sin(10.0 * t)));
  return {-kPlayWidth / 2.0f + w / 2.0f, top - w / 2.0f, kPlayWidth - w, kPlayHeight + w};
}

bool CMenuController::showsMoreGames(const std::string& deviceKind, bool squareScreen, double gamesPlayed) {
  return deviceKind == "BB10 Phone" && !squareScreen && gamesPlayed > kMoreGamesAfter;
}

void CMenuController::drawMainMenu() {
  Engine& engine = Engine::instance();
  engine::Gui& gui = engine.gui();
  const bool square = aspect == 1.0;
  gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
  if (!square && titleShader) {
    const float top = std::max(kTitleHighestTop, static_cast<float>(Screen.min.y) + kTitleBelowTop);
    gui.rect(-kTitleWidth / 2.0f, top, kTitleWidth, kTitleHeight, titleShader);
  }

  const engine::GuiRect moreGames{-kMoreGamesWidth / 2.0f, static_cast<float>(Screen.min.y) + kMoreGamesTop,
                                  kMoreGamesWidth, kMoreGamesHeight};
  if (showsMoreGames(engine.platform().deviceKind(), square, state::savedgame().amount("gamesPlayed")) &&
      textButton("More games", moreGames, moreGames, kMoreGamesScale, longButtonShader)) {
    keyBlop();
    if (!engine.platform().openUrl(kVendorPageUrl)) platform::log("Could not open", kVendorPageUrl);
  }

  drawGems(static_cast<float>(Screen.min.y) + kEdgeGap);
  if (gameFontNS) gameFontNS->setScale(shelfFontScale);
  drawCoins();

  heroFigures.headUpdate();
  doHeroSelection();

  const engine::GuiRect play = playButtonRect(square, static_cast<float>(Screen.max.y), engine.worldTime());
  gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.setButtonSkin(startButtonShader);
  gui.setButtonPressedSkin(nullptr);
  if (isClick(gui.button(play.x, play.y, play.width, play.height, "", engine::Focus::Main))) {
    keyBlop();
    startChooseVehicle();
  }
  drawReplayCamera();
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
  // On whole pixels, so that the pieces meet without a seam of sky between them.
  gui.rectOnPixels(rects.hole.x, rects.hole.y, rects.hole.width, rects.hole.height, peephole);
  for (const engine::GuiRect& band : rects.bands)
    if (band.width > 0.0f && band.height > 0.0f) gui.rectOnPixels(band.x, band.y, band.width, band.height, white);
}

}  // namespace frame
