// The recorded runs: the gallery opened from the menu, and playing a recording from the gallery
// or the game-over panel, back to where it was opened.

#include "components/menucontroller.h"
#include "components/replaygallery.h"
#include "components/replayplayer.h"
#include "engine/Engine.h"
#include "platform/Log.h"
#include "services/replays.h"
#include "state/gamestate.h"

namespace frame {

using engine::Engine;

// Opens the gallery of recorded runs from the menu, and plays a recording by name before returning
// to the screen it came from. The menu's buttons and figures are cleared before the gallery shows.
// An unreadable or damaged recording takes the same way back as a finished one, carrying a problem
// text.
void CMenuController::openGallery() {
  if (state::currentState() != state::GameState::menu) return;
  leaveMenuForScreen();
  replayGallery().open();
  state::setState(state::GameState::gallery);
}

void CMenuController::playRecording(const std::string& name, state::GameState returnState) {
  const std::optional<std::string> text = Engine::instance().platform().replayFolder().read(name);
  services::RecordingRead read = text ? services::readRecording(*text)
                                      : services::RecordingRead{std::nullopt, "The replay's file cannot be read."};
  // An empty problem means nothing to report. The gallery is opened anew before its notice is set;
  // elsewhere only a real problem shows a message.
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
  // Set before play() so that even an early end finds it. The callback holds its own copy of back,
  // since it may run after this method returns.
  replayPlayer().setOnEnd([back](const ReplayPlayer::Result& result) { back(result.problem); });
  replayPlayer().play(std::move(*read.recording), name, returnState, true);
}

}  // namespace frame
