#pragma once
// The small screens laid over the others: the pause screen over a run ("paused"), the message
// ("message") and the two "not enough" dialogs of the vehicle selection ("nocoins", "nogems").

#include <string>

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

// A message in a band across the middle; it has no buttons.
class MessageScreen : public GameScreen {
 public:
  using GameScreen::GameScreen;
  void load() override;
  void draw() override;

  // Shows text in "message" over the current state (pushed); storeWait: the text is the wait
  // for the store's answer, which its outcome replaces.
  void show(const std::string& text, bool storeWait);
  // Whether "message" is up with the wait for the store.
  bool showsStoreWait() const;
  // What "message" shows; set by the operations that enter it (showTimedMessage, the store's).
  const std::string& messageText() const { return messageText_; }

 private:
  engine::ShaderPtr white_;
  std::string messageText_;
  bool storeWait_ = false;  // messageText is the store's "Connecting..."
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
