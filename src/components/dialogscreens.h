#pragma once
// The small screens laid over the others: the pause screen over a run ("paused"), the message
// ("message", its text the controller's messageText) and the two "not enough" dialogs of the
// vehicle selection ("nocoins", "nogems").

#include "components/gamescreen.h"

namespace frame {

// "PAUSED" with end-the-run and resume, by tap, pad or Escape (which resumes).
class PauseScreen : public GameScreen {
 public:
  using GameScreen::GameScreen;
  void load() override;
  void draw() override;

 private:
  engine::ShaderPtr white_, restart_, resume_;
};

// The controller's messageText in a band across the middle; it has no buttons.
class MessageScreen : public GameScreen {
 public:
  using GameScreen::GameScreen;
  void load() override;
  void draw() override;

 private:
  engine::ShaderPtr white_;
};

// "Not enough coins!" with Close back to the screen below.
class NoCoinsScreen : public GameScreen {
 public:
  using GameScreen::GameScreen;
  void load() override;
  void draw() override;

 private:
  engine::ShaderPtr white_, closeButton_;
};

// "Not enough gems!" with Buy gems (the gem shop over it) and Close back to the screen below.
class NoGemsScreen : public GameScreen {
 public:
  using GameScreen::GameScreen;
  void load() override;
  void draw() override;

 private:
  engine::ShaderPtr white_, buyButton_, closeButton_;
};

}  // namespace frame
