#pragma once
// The gallery of recorded runs, "gallery": the list ReplayGallery lays out, Back to the menu,
// Play (back here at its end) and Video.

#include <string>

#include "components/gamescreen.h"
#include "state/gamestate.h"

namespace frame {

class GalleryScreen : public GameScreen {
 public:
  using GameScreen::GameScreen;
  void load() override;
  void draw() override;

  // From "menu" only: the gallery opened, "gallery".
  void open();
  // Plays the recording of the replays folder named so, and comes back to returnState (the
  // gallery, or the game-over panel); a damaged or refused one is said so there.
  void playRecording(const std::string& name, state::GameState returnState);

 private:
  engine::ShaderPtr white_, longButton_, redButton_;
};

}  // namespace frame
