#pragma once
// The gallery of recorded runs, "gallery": the list ReplayGallery lays out, Back to the menu,
// Play (back here at its end) and Video.

#include "components/gamescreen.h"

namespace frame {

class GalleryScreen : public GameScreen {
 public:
  using GameScreen::GameScreen;
  void load() override;
  void draw() override;

 private:
  engine::ShaderPtr white_, longButton_, redButton_;
};

}  // namespace frame
