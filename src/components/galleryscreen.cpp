#include "components/galleryscreen.h"

#include <string>

#include "components/menucontroller.h"
#include "components/replaygallery.h"
#include "engine/Engine.h"
#include "frame/sound.h"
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

}  // namespace frame
