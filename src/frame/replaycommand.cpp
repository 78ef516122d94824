/*
 * Waits until the game has stayed in the menu long enough, hands the recording to the replay
 * player once, and reports how the run ended. The player's end callback fills end_, which later
 * polls return.
 */
#include "frame/replaycommand.h"

#include <cinttypes>
#include <cstdio>

#include "components/replayplayer.h"
#include "engine/Engine.h"
#include "state/gamestate.h"

namespace frame {

namespace {
// The menu has faded in from white by then.
constexpr double kMenuSettledSeconds = 1.0;
}  // namespace

ReplayCommand::ReplayCommand(services::Recording recording, std::string file, bool interactive)
    : recording_(std::move(recording)), file_(std::move(file)), interactive_(interactive) {}

ReplayCommand::Status ReplayCommand::beforeFrame() {
  if (end_) return *end_;
  if (!recording_) return Status::Running;
  const double now = engine::Engine::instance().worldTime();
  if (state::currentState() != "menu") {
    // Leaving the menu restarts the wait; a negative value means no wait is running.
    menuSince_ = -1.0;
    return Status::Running;
  }
  if (menuSince_ < 0.0) menuSince_ = now;
  if (now - menuSince_ < kMenuSettledSeconds) return Status::Running;
  ReplayPlayer& player = replayPlayer();
  // The callback captures this, so the command must stay alive and in place until the replay ends.
  player.setOnEnd([this](const ReplayPlayer::Result& r) {
    if (r.finished && r.matched) {
      std::printf("Replay\t%s\tscore\t%d\thash\t%016" PRIx64 "\n", file_.c_str(), r.score, r.hash);
      std::fflush(stdout);
      end_ = Status::Finished;
    } else if (interactive_ && r.problem.empty()) {
      end_ = Status::Finished;  // the player went back before the end
    } else {
      std::fprintf(stderr, "%s: %s\n", file_.c_str(), r.problem.c_str());
      end_ = Status::Failed;
    }
  });
  services::Recording recording = std::move(*recording_);
  // Moving out of the optional leaves it engaged; the reset is what stops a second start.
  recording_.reset();
  player.play(std::move(recording), file_, "menu", interactive_);
  return end_.value_or(Status::Running);
}

}  // namespace frame
