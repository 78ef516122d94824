/*
 * Drives one recorded run from the main loop: wait until the menu has been up for a while, hand
 * the recording to the replay player, then report how it ended. Whether recording_ still holds a
 * value tells the waiting phase from the playing one, and end_, set by the player's callback or a
 * video failure, ends both. While the replay plays, screen shots go to the encoder if one was
 * given.
 */
#include "app/replaycommand.h"

#include <cinttypes>
#include <cstdio>

#include "components/replayplayer.h"
#include "engine/Engine.h"
#include "engine/sound/SoundEnvironment.h"
#include "platform/VideoEncoder.h"
#include "state/gamestate.h"

namespace frame {

namespace {
// The menu has faded in from white by then.
constexpr double kMenuSettledSeconds = 1.0;
// The mixer's frames a second.
constexpr double kMixFrequency = 44100.0;
}  // namespace

ReplayCommand::ReplayCommand(services::Recording recording, std::string file, bool interactive)
    : recording_(std::move(recording)), file_(std::move(file)), interactive_(interactive) {}

void ReplayCommand::recordVideo(platform::VideoEncoder* encoder, int fps) {
  video_ = encoder;
  // A rate of zero or less falls back to 30, which keeps the division 1.0 / fps_ sound.
  fps_ = fps > 0 ? fps : 30;
}

ReplayCommand::Status ReplayCommand::beforeFrame() {
  if (end_) return *end_;
  if (!recording_) {
    const ReplayPlayer& player = replayPlayer();
    // The frame the replay has just shown, as often as the video's rate asks for it.
    if (video_ && player.active() && player.frame() > 0) {
      engine::Engine& engine = engine::Engine::instance();
      if (!videoBegun_) {
        videoBegun_ = true;
        soundOffset_ = static_cast<double>(engine.sound().mixReport().frames) / kMixFrequency;
      }
      std::optional<platform::Image> shot;
      // Repeats one shot until the video has caught up with the run. At 30 fps with 0.05 s played,
      // the frames due at 0 and 0.0333 are written and the next is due at 0.0667. The small
      // tolerance absorbs rounding in the summed times.
      while (nextVideoFrame_ <= player.playedSeconds() + 1e-9) {
        if (!shot) shot = engine.platform().renderer().readScreen();
        if (!shot || !video_->frame(*shot)) {
          std::fprintf(stderr, "%s: the video cannot take the frame\n", file_.c_str());
          return *(end_ = Status::Failed);
        }
        nextVideoFrame_ += 1.0 / fps_;
      }
    }
    return Status::Running;
  }
  const double now = engine::Engine::instance().worldTime();
  if (state::currentState() != state::GameState::menu) {
    menuSince_ = -1.0;
    return Status::Running;
  }
  if (menuSince_ < 0.0) menuSince_ = now;
  if (now - menuSince_ < kMenuSettledSeconds) return Status::Running;
  ReplayPlayer& player = replayPlayer();
  // The callback holds this, so the command must stay alive and in place until the replay has
  // ended.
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
  // Moving out of an optional leaves it engaged, so the reset is what switches later calls to the
  // playing branch.
  recording_.reset();
  player.play(std::move(recording), file_, state::GameState::menu, interactive_);
  // end_ is already set if the callback ran during play().
  return end_.value_or(Status::Running);
}

}  // namespace frame
