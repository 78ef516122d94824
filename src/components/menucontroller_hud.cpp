// The run's heads-up display: the pause button, the score, the craft's thruster buttons with
// the check that ends a run whose craft can fly no further, the warnings and the run's coins.

#include <cmath>
#include <cstdio>
#include <numbers>

#include "components/menucontroller.h"
#include "components/runrules.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "entities/gadgetoperations.h"
#include "entities/jointcomponent.h"
#include "entities/thrustline.h"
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

void CMenuController::drawPauseButton() {
  // The pause key pauses the tour too, as leaving the window does.
  const bool escape = state::controlKeyPressed(state::Control::Pause);
  // The tour explains the buttons first; its button would stand among its bubbles. An absent
  // flag reads 0, which is no tour.
  if (state::gamestate().get("tutor").boolean()) {
    if (escape) {
      keyBlop();
      pauseGame();
    }
    return;
  }
  engine::Gui& gui = Engine::instance().gui();
  gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.setButtonSkin(pauseButtonShader);
  gui.setButtonPressedSkin(nullptr);
  const engine::ButtonState pause =
      gui.button(static_cast<float>(Screen.max.x) - kEdgeGap - kPauseButtonSide,
                 static_cast<float>(Screen.min.y) + kEdgeGap, kPauseButtonSide, kPauseButtonSide, "",
                 engine::Focus::Skip);  // the craft's keys fly; the pause key pauses
  if (isClick(pause) || state::controlPadPressed(state::Control::Pause) || escape) {
    keyBlop();
    pauseGame();
  }
}

void CMenuController::drawFlightHud() {
  Engine& engine = Engine::instance();
  engine::Gui& gui = engine.gui();
  const float left = static_cast<float>(Screen.min.x);
  const float width = static_cast<float>(Screen.max.x - Screen.min.x);
  const double t = engine.worldTime();

  if (digiFont) {
    char score[32];
    std::snprintf(score, sizeof score, "%d", static_cast<int>(state::gamestate().amount("score")));
    digiFont->setScale(kScoreScale);
    const engine::TextOutlineScope outlined(gui, {colors::OUTLINE, kScoreOutline});
    drawString(digiFont, score, left, static_cast<float>(Screen.min.y) + kEdgeGap, width, 0.0f, "center");
  }

  const float rowY = static_cast<float>(Screen.max.y) - kButtonRowAboveBottom;
  int index = 0;
  for (const ButtonEntry& entry : orderedGadgetList) {
    entities::GadgetDoUI* ui = entry.gadget->doUIOperation();
    if (!ui) continue;
    gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
    const float x = gadgetButtonPosX + static_cast<float>(index) * (gadgetButtonWidth + gadgetButtonPadding);
    ui->doUI(x, rowY, gadgetButtonWidth, index);
    ++index;
  }

  if (gameFontNS) {
    const engine::TextOutlineScope outlined(gui, {colors::OUTLINE, kWarningOutline});
    if (wrongWay) {
      gameFontNS->setScale(kWrongWayScale);
      drawString(gameFontNS, "Wrong Way!", left, kWrongWayY, width, 0.0f, "center", "top", warningRed(t));
    }
    if (state::gamestate().amount("oxygen") < kLowOxygen) {
      gameFontNS->setScale(kLowOxygenScale);
      drawString(gameFontNS, "Low Oxygen!", left, kLowOxygenY, width, 0.0f, "center", "top", warningRed(t));
    }
  }
  gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
  drawGameCoins();
}

bool CMenuController::buttonJoined(const ButtonEntry& entry) const {
  if (!entry.gadget->so) return false;
  const std::string& name = entry.gadget->so->name();
  for (const engine::ObjectPtr& joint : vehicleJoints) {
    const entities::CJointComponent* weld = entities::CJointComponent::find(*joint, "weld");
    if (weld && !weld->broken() && (weld->firstObject() == name || weld->secondObject() == name)) return true;
  }
  return false;
}

bool CMenuController::craftIsSpent() const {
  double fuel = 0.0;
  bool held = false;
  for (const ButtonEntry& entry : orderedGadgetList) {
    entities::GadgetDoUI* ui = entry.gadget->doUIOperation();
    if (!ui) continue;
    fuel += ui->currentFuel();
    held = held || buttonJoined(entry);
  }
  return !held || fuel <= 0.0;
}

bool CMenuController::craftIsStranded() {
  // A craft on the move is not stranded, whatever its parts: they are looked at only when it lies still.
  const bool still =
      tobbin && tobbin->body && std::hypot(tobbin->body->velocity().x, tobbin->body->velocity().y) < strandedSpeed;
  if (!still) {
    strandedSince = -1.0;
    return false;
  }
  std::vector<ButtonPart> parts;
  for (const ButtonEntry& entry : orderedGadgetList) {
    entities::GadgetDoUI* ui = entry.gadget->doUIOperation();
    if (!ui) continue;
    ButtonPart part;
    part.joined = buttonJoined(entry);
    part.fuel = entities::usableFuel(*entry.gadget);
    part.pushing = entities::pushingNow(*entry.gadget);
    part.liftsUpright = entry.gadget->getName() == "CGadgetPropeller";
    if (const auto line = entities::thrustLine(*entry.gadget)) part.pushUp = line->direction.y;
    const auto start = buttonStartAngles.find(entry.gadget);
    if (start != buttonStartAngles.end() && entry.gadget->so)
      part.turned = std::remainder(entry.gadget->so->worldAngle() - start->second, 2.0 * std::numbers::pi);
    parts.push_back(part);
  }
  const double now = Engine::instance().worldTime();
  if (!craftCannotLift(parts)) {
    strandedSince = -1.0;
    return false;
  }
  if (strandedSince < 0.0) strandedSince = now;
  return now - strandedSince >= strandedSeconds;
}

}  // namespace frame
