/*
 * Draws the gallery by handing its textures to the shared replay gallery and acting on the one
 * request that comes back each frame. Opening goes from the menu state to the gallery state;
 * playing reads and parses the file first, then gives the recording to the shared replay player
 * together with the state to return to. A failed read and a finished playback leave through the
 * same return routine.
 */
#include "components/galleryscreen.h"

#include <optional>
#include <string>

#include "components/menucontroller.h"
#include "components/replaygallery.h"
#include "components/replayplayer.h"
#include "engine/Engine.h"
#include "frame/sound.h"
#include "platform/Log.h"
#include "services/replays.h"
#include "state/gamestate.h"

namespace frame {

using engine::Engine;

void GalleryScreen::load() {
  white_ = texture("white");
  longButton_ = texture("long_button");
  redButton_ = texture("redbutton");
}

void GalleryScreen::draw() {
  ReplayGallery& gallery = replayGallery();
  const ReplayGallery::Ask ask = gallery.draw(longButton_, redButton_, white_);
  switch (ask.kind) {
    case ReplayGallery::Ask::Kind::Back:
      keyBlop();
      game().resetGameToMenu();
      break;
    case ReplayGallery::Ask::Kind::Play:
      keyBlop();
      game().playRecording(ask.name, state::GameState::gallery);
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

void GalleryScreen::open() {
  if (state::currentState() != state::GameState::menu) return;
  game().leaveMenuForScreen();
  replayGallery().open();
  state::setState(state::GameState::gallery);
}

void GalleryScreen::playRecording(const std::string& name, state::GameState returnState) {
  const std::optional<std::string> text = engine::Engine::instance().platform().replayFolder().read(name);
  services::RecordingRead read = text ? services::readRecording(*text)
                                      : services::RecordingRead{std::nullopt, "The replay's file cannot be read."};
  CMenuController* game = &this->game();
  // Outlives this call as the player's end callback, so it captures the controller pointer and the
  // state by value, not this. The gallery gets its notice set even when problem is empty;
  // elsewhere an empty problem shows nothing.
  const auto back = [game, returnState](const std::string& problem) {
    if (returnState == state::GameState::gallery) {
      game->leaveMenuForScreen();
      replayGallery().open();
      replayGallery().setNotice(problem);
    } else if (!problem.empty()) {
      game->showTimedMessage(problem);
    }
  };
  if (!read.recording) {
    platform::log("Replay refused", name, read.error);
    back("This replay is damaged: " + read.error + ".");
    return;
  }
  // Registered before play, so the end handler is in place when playback starts.
  replayPlayer().setOnEnd([back](const ReplayPlayer::Result& result) { back(result.problem); });
  replayPlayer().play(std::move(*read.recording), name, returnState, true);
}

}  // namespace frame
