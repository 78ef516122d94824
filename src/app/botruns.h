#pragma once
// The bot's way through the game's screens: it selects the planned craft in the saved game
// (the bot plays on a throw-away save), presses the main menu's play button, vehicle
// selection's play button, flies the run, waits for the game-over panel, logs the run and
// presses restart, until the planned runs are played. A run that gets no farther for
// stallSeconds (a craft lying on its side), or that lasts maxRunSeconds, is ended as a player
// would end it, from the pause screen. Between frames on the main thread.

#include <cstdint>
#include <optional>
#include <string>

#include "state/gamestate.h"

namespace frame {

class Bot;
struct BotRunPlan;

// One played run as the log line gives it.
struct BotRunRecord {
  int run = 0;  // from 1
  int craft = 0;
  std::uint64_t seed = 0;
  int score = 0;
  double seconds = 0.0;  // from the start of flight to touch-down, world time
  double maxDistance = 0.0;
  // "wall", "ground", "fell", "broke apart", "out of fuel", "stranded", "stalled", "time limit"
  std::string cause;
};
// The log line of a run: "Bot run" then name and value pairs, tab separated.
std::string botRunLine(const BotRunRecord& record);

class BotRuns {
 public:
  BotRuns(Bot& bot, const BotRunPlan& plan);

  enum class Step { Playing, Done, Stuck };
  // Presses what the current screen needs, or flies the run.
  Step beforeFrame();

  // World seconds after which a run is ended from the pause screen.
  static constexpr double maxRunSeconds = 600.0;
  // World seconds without a new greatest distance after which a run is ended.
  static constexpr double stallSeconds = 30.0;
  // World seconds one screen may stay up before the bot gives up: any screen but the run's, which
  // the bot ends itself after maxRunSeconds and may stay up that much longer; and the start-up,
  // until the menu's controller is there.
  static constexpr double stuckSeconds = 30.0;

 private:
  // The state changed: remember when, and what ended a flight.
  void entered(state::GameState state);
  void pressKey(const std::string& name);
  void tap(float x, float y);
  std::string endCause() const;

  Bot& bot_;
  int runs_ = 1;
  int craft_ = 0;
  std::uint64_t seed_ = 0;
  int played_ = 0;
  bool selected_ = false;
  state::GameState state_ = state::GameState::none;
  double enteredAt_ = 0.0;
  double lastPress_ = -1e9;
  std::string endedBy_;  // why the bot ended the run itself; empty: it did not
  double farthest_ = 0.0;
  double farthestAt_ = 0.0;
  std::optional<BotRunRecord> current_;
  std::string keyUp_;    // a key pressed last frame, let go now
  bool touchUp_ = false;  // a tap begun last frame, ended now
  float tapX_ = 0.0f, tapY_ = 0.0f;
};

}  // namespace frame
