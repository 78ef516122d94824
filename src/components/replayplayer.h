#pragma once
// Playback of a recorded run in the real game scene. The player puts the world where the run
// began (its clock, input, saved game, seed and craft), lets the controller begin the run as it
// did, and then drives the engine's frames from the recording (engine/FrameSource.h): every
// frame with its recorded length and input events, so the course, pickables, breaks and score
// come out as they were. Checkpoints of the world's hash are compared as it goes; a run that
// no longer plays the same is stopped and said so, never shown as if it were the run.
//
// While it plays, the saved game in memory is the recording's copy and nothing is saved, sent
// to the game service or counted; at its end the player's own saved game, game state, clock
// and screen come back as they were, and the game returns where playback was opened.
// Main thread only; one playback at a time.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "components/replayoverlay.h"
#include "engine/Engine.h"
#include "engine/FrameSource.h"
#include "frame/tabletracked.h"
#include "services/replayfile.h"
#include "state/gamestate.h"

namespace frame {

class ReplayPlayer final : public engine::FrameSource, public engine::FrameTap {
 public:
  // How a playback ended.
  struct Result {
    std::string name;
    bool finished = false;  // played to the recorded end
    bool matched = false;   // and came out as recorded
    int score = 0;
    std::uint64_t hash = 0;
    std::string problem;  // a refusal or a desync, for the player
  };

  // Why the recording cannot be played in this game as it is: another build, another device
  // kind, a vehicle file or saved game that does not read. Empty when it can.
  static std::string refusal(const services::Recording& recording);

  // Starts playing (from the next scheduler pass). returnState: the game state to come back
  // to (game over, the gallery, ...). interactive: the overlay shows and real time paces the
  // frames; otherwise every frame runs as fast as the loop turns. False with the reason in
  // result() when refused.
  bool play(services::Recording recording, const std::string& name, state::GameState returnState,
            bool interactive);
  bool active() const { return phase_ != Phase::Idle; }
  // Called once with the result when a playback ends (refused ones included).
  void setOnEnd(std::function<void(const Result&)> onEnd) { onEnd_ = std::move(onEnd); }
  const Result& result() const { return result_; }
  // The frame the playback has reached and how many the recording holds.
  std::size_t frame() const { return next_; }
  std::size_t frameCount() const { return recording_.frames.size(); }
  bool paused() const { return paused_; }
  // World time the recording's frames have run so far, seconds.
  double playedSeconds() const { return played_; }
  int speed() const { return speed_; }

  // engine::FrameSource
  int framesNow(double measuredSeconds) override;
  double nextFrame(std::vector<platform::Event>& events) override;
  void platformEvent(const platform::Event& event) override;
  void drawOverlay() override;
  // engine::FrameTap: the checkpoints.
  void frameBegun(double seconds) override;
  void eventDelivered(const platform::Event&) override {}

 private:
  enum class Phase { Idle, Preparing, Playing, Ending };
  void prepare();
  void runStopped(int score);
  // Ends the playback and gives back everything it borrowed. Not inside a frame's updates.
  void finish();
  void fail(const std::string& problem);

  Phase phase_ = Phase::Idle;
  services::Recording recording_;
  state::GameState returnState_ = state::GameState::menu;
  bool interactive_ = false;
  std::size_t next_ = 0;
  bool paused_ = false;
  int speed_ = 1;
  double owed_ = 0.0;  // real time not yet played, seconds
  double played_ = 0.0;
  double flightPlayed_ = 0.0;
  Result result_;
  std::function<void(const Result&)> onEnd_;
  ReplayOverlay overlay_;

  // What the playback borrowed.
  engine::ClockState clockBefore_;
  double fixedStepBefore_ = 1.0 / 60.0;
  std::optional<CTrackedTable> savedBefore_;
  TablePtr gameBefore_;
  std::set<std::uint64_t> tasksBefore_;
  float musicVolumeBefore_ = 0.0f;
};

// The game's one player.
ReplayPlayer& replayPlayer();

}  // namespace frame
