#include "components/flighthud.h"

#include <cmath>
#include <cstdio>

#include "components/menucontroller.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "entities/gadget.h"
#include "entities/gadgetoperations.h"
#include "frame/Screen.h"
#include "frame/fonts.h"
#include "frame/sound.h"
#include "frame/util.h"
#include "state/controls.h"
#include "state/gamestate.h"

namespace frame {

using engine::Engine;

namespace {

constexpr float kPauseButtonSide = 139.2f;
constexpr float kEdgeGap = 16.0f;
constexpr float kScoreScale = 1.8f;
// The score and the warnings stand over the sky, clouds and the start sign: outlined, they read
// on any of them.
constexpr float kScoreOutline = 6.0f;
constexpr float kWarningOutline = 4.0f;
constexpr float kButtonRowAboveBottom = 330.0f;
constexpr float kWrongWayY = -250.0f;
constexpr float kWrongWayScale = 2.0f;
constexpr float kLowOxygenY = -400.0f;
constexpr float kLowOxygenScale = 1.6f;
constexpr double kLowOxygen = 0.2;

// The warnings' red, pulsing five times a second.
platform::Color warningRed(double t) {
  return {1.0f, 0.1f, 0.1f, static_cast<float>(1.0 + 0.5 * std::sin(10.0 * t))};
}

}  // namespace

void FlightHud::load() { pause_ = texture("pause"); }

void FlightHud::drawPauseButton() {
  // The pause key pauses the tour too, as leaving the window does.
  const bool escape = state::controlKeyPressed(state::Control::Pause);
  // The tour explains the buttons first; its button would stand among its bubbles. An absent
  // flag reads 0, which is no tour.
  static const engine::FieldHandle tutor("tutor");
  if (state::gamestate().get(tutor).boolean()) {
    if (escape) {
      keyBlop();
      game().pauseGame();
    }
    return;
  }
  engine::Gui& gui = Engine::instance().gui();
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.setButtonSkin(pause_);
  gui.setButtonPressedSkin(nullptr);
  const engine::ButtonState pause =
      gui.button(static_cast<float>(Screen.max.x) - kEdgeGap - kPauseButtonSide,
                 static_cast<float>(Screen.min.y) + kEdgeGap, kPauseButtonSide, kPauseButtonSide, "",
                 engine::Focus::Skip);  // the craft's keys fly; the pause key pauses
  gui.popColor();
  if (isClick(pause) || state::controlPadPressed(state::Control::Pause) || escape) {
    keyBlop();
    game().pauseGame();
  }
}

void FlightHud::draw() {
  if (state::currentState() == state::GameState::flight) drawPauseButton();
  Engine& engine = Engine::instance();
  engine::Gui& gui = engine.gui();
  const float left = static_cast<float>(Screen.min.x);
  const float width = static_cast<float>(Screen.max.x - Screen.min.x);
  const double t = engine.worldTime();

  // Without drawing only the buttons matter: the texts and the coins are left out.
  const bool drawing = gui.drawing();
  if (digiFont && drawing) {
    char score[32];
    std::snprintf(score, sizeof score, "%d", static_cast<int>(state::gamestate().amount("score")));
    gui.pushFontScale(digiFont, kScoreScale);
    {
      const engine::TextOutlineScope outlined(gui, {colors::OUTLINE, kScoreOutline});
      drawString(digiFont, score, left, static_cast<float>(Screen.min.y) + kEdgeGap, width, 0.0f, "center");
    }
    gui.popFontScale();
  }

  const float rowY = static_cast<float>(Screen.max.y) - kButtonRowAboveBottom;
  int index = 0;
  for (const entities::VehicleOwner::ButtonEntry& entry : game().orderedGadgetList) {
    entities::GadgetDoUI* ui = entry.gadget->doUIOperation();
    if (!ui) continue;
    gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
    const float x = game().gadgetButtonPosX +
                    static_cast<float>(index) * (game().gadgetButtonWidth + game().gadgetButtonPadding);
    ui->doUI(x, rowY, game().gadgetButtonWidth, index);
    gui.popColor();
    ++index;
  }

  if (!drawing) return;
  if (gameFontNS) {
    const engine::TextOutlineScope outlined(gui, {colors::OUTLINE, kWarningOutline});
    if (game().wrongWay) {
      gui.pushFontScale(gameFontNS, kWrongWayScale);
      drawString(gameFontNS, "Wrong Way!", left, kWrongWayY, width, 0.0f, "center", "top", warningRed(t));
      gui.popFontScale();
    }
    static const engine::FieldHandle oxygen("oxygen");
    if (state::gamestate().amount(oxygen) < kLowOxygen) {
      gui.pushFontScale(gameFontNS, kLowOxygenScale);
      drawString(gameFontNS, "Low Oxygen!", left, kLowOxygenY, width, 0.0f, "center", "top", warningRed(t));
      gui.popFontScale();
    }
  }
  game().drawGameCoins();
}

}  // namespace frame
