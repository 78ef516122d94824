#pragma once
// The run's heads-up display, "flight" and "tobbintouched": the pause button (in flight, not
// during the tour), the score, the craft's thruster buttons, the warnings and the run's coins.
// Whether the craft can do no more is the controller's, in its late update.

#include "components/gamescreen.h"

namespace frame {

class FlightHud : public GameScreen {
 public:
  using GameScreen::GameScreen;
  void load() override;
  void draw() override;

 private:
  void drawPauseButton();

  engine::ShaderPtr pause_;
};

}  // namespace frame
