#pragma once
// The game-over panel, "gameover": the banner the run earned, the score beside the best score,
// back to the menu, play again, sharing the score and the recorded run's "View Replay". The
// run's world keeps going behind it.

#include "components/gamescreen.h"

namespace frame {

struct GameOverLayout;

class GameOverScreen : public GameScreen {
 public:
  using GameScreen::GameScreen;
  void load() override;
  void draw() override;

 private:
  // The bands, the banner and the two scores: only drawn, nothing acts.
  void drawScores(const GameOverLayout& layout);
  // Hands the share text to the platform: on the desktop the clipboard, with a short notice.
  void shareScore();
  // While replays are on and the run was recorded: the camera with "View Replay", which plays it.
  void drawViewReplay();

  engine::ShaderPtr white_, banners_[4], back_, restart_, shareButton_, twinShareButton_, facebook_, twitter_, camera_;
  // World time until which the panel shows that the share text was copied.
  double shareNoticeEnd_ = -1.0;
};

}  // namespace frame
