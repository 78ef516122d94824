// The recorded runs on the controller's screens: the main menu's rocking camera that opens the
// gallery, the game-over panel's "View Replay", the gallery screen, and playing a recording
// from either, back to where it was opened.

#include <cmath>

#include "components/menucontroller.h"
#include "components/replaygallery.h"
#include "components/replayplayer.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "frame/Screen.h"
#include "frame/fonts.h"
#include "frame/sound.h"
#include "platform/Log.h"
#include "services/replays.h"
#include "state/gamestate.h"

namespace frame {

using engine::Engine;

namespace {

constexpr float kCameraSide = 160.0f;
constexpr float kCameraFromLeft = 80.0f;
constexpr float kCameraAboveBottom = 342.0f;
constexpr float kViewReplayTop = 30.0f;  // in the game-over panel's button band
constexpr float kViewReplayWidth = 240.0f;
constexpr float kViewReplayLabelHeight = 64.0f;

}  // namespace

void CMenuController::drawReplayCamera() {
  Engine& engine = Engine::instance();
  if (!services::deviceRecords(engine.platform().deviceKind())) return;
  engine::Gui& gui = engine.gui();
  const float cx = static_cast<float>(Screen.min.x) + kCameraFromLeft;
  const float cy = static_cast<float>(Screen.max.y) - kCameraAboveBottom;
  gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.rectRotated(cx, cy, kCameraSide, kCameraSide, static_cast<float>(0.01 * std::sin(10.0 * engine.worldTime())),
                  camButtonShader);
  gui.setButtonSkin(nullptr);
  gui.setButtonPressedSkin(nullptr);
  if (!isClick(gui.button(cx - kCameraSide / 2.0f, cy - kCameraSide / 2.0f, kCameraSide, kCameraSide, ""))) return;
  keyBlop();
  openGallery();
}

void CMenuController::openGallery() {
  if (state::currentState() != state::GameState::menu) return;
  leaveMenuForScreen();
  replayGallery().open();
  state::setState(state::GameState::gallery);
}

void CMenuController::drawViewReplay() {
  const std::optional<std::string>& last = services::replays().lastRecording();
  if (!last || !services::replaysOn() || replayPlayer().active()) return;
  engine::Gui& gui = Engine::instance().gui();
  const float x = -kCameraSide / 2.0f;
  gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.rect(x, kViewReplayTop, kCameraSide, kCameraSide, camButtonShader);
  const engine::GuiRect label{-kViewReplayWidth / 2.0f, kViewReplayTop + kCameraSide, kViewReplayWidth,
                              kViewReplayLabelHeight};
  gui.setButtonSkin(nullptr);
  gui.setButtonPressedSkin(nullptr);
  const bool view = isClick(gui.button(label.x, kViewReplayTop, label.width, kCameraSide + label.height, ""));
  if (gameFontNS) {
    gameFontNS->setScale(0.8f);
    drawString(gameFontNS, "View Replay", label.x, label.y, label.width, label.height, "center", "middle");
    gameFontNS->setScale(1.0f);
  }
  if (!view) return;
  keyBlop();
  playRecording(*last, state::GameState::gameOver);
}

void CMenuController::stateGallery() {
  ReplayGallery& gallery = replayGallery();
  const ReplayGallery::Ask ask = gallery.draw(longButtonShader, redButtonShader, white);
  switch (ask.kind) {
    case ReplayGallery::Ask::Kind::Back:
      keyBlop();
      resetGameToMenu();
      break;
    case ReplayGallery::Ask::Kind::Play:
      keyBlop();
      playRecording(ask.name, state::GameState::gallery);
      break;
    case ReplayGallery::Ask::Kind::Video: {
      keyBlop();
      const std::string file = Engine::instance().platform().replayFolder().hostPath(ask.name);
      gallery.setNotice(services::startVideoExport(file));
      break;
    }
    case ReplayGallery::Ask::Kind::None:
      break;
  }
}

void CMenuController::playRecording(const std::string& name, state::GameState returnState) {
  const std::optional<std::string> text = Engine::instance().platform().replayFolder().read(name);
  services::RecordingRead read = text ? services::readRecording(*text)
                                      : services::RecordingRead{std::nullopt, "The replay's file cannot be read."};
  const auto back = [this, returnState](const std::string& problem) {
    if (returnState == state::GameState::gallery) {
      leaveMenuForScreen();
      replayGallery().open();
      replayGallery().setNotice(problem);
    } else if (!problem.empty()) {
      showTimedMessage(problem);
    }
  };
  if (!read.recording) {
    platform::log("Replay refused", name, read.error);
    back("This replay is damaged: " + read.error + ".");
    return;
  }
  replayPlayer().setOnEnd([back](const ReplayPlayer::Result& result) { back(result.problem); });
  replayPlayer().play(std::move(*read.recording), name, returnState, true);
}

}  // namespace frame
