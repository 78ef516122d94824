#pragma once
// `aerobolt --replay FILE`: plays a recorded run once the menu is up, prints
// "Replay<TAB>FILE<TAB>score<TAB>N<TAB>hash<TAB>H" when it came out as recorded (exit 0), or the
// reason it was refused or went its own way (exit 1). Headless it runs as fast as it can;
// in a window it plays in real time with the overlay.

#include <optional>
#include <string>

#include "services/replayfile.h"

namespace platform {
class VideoEncoder;
}  // namespace platform

namespace frame {

class ReplayCommand {
 public:
  enum class Status { Running, Finished, Failed };
  ReplayCommand(services::Recording recording, std::string file, bool interactive);
  // Called before every frame by the main loop.
  Status beforeFrame();
  // Writes what the replay shows to encoder, fps frames a second of the run (the encoder is the
  // caller's and outlives the command).
  void recordVideo(platform::VideoEncoder* encoder, int fps);
  // Where in the mixed sound the replay's first frame lies, seconds.
  double soundOffset() const { return soundOffset_; }

 private:
  std::optional<services::Recording> recording_;  // until it starts
  std::string file_;
  bool interactive_ = false;
  double menuSince_ = -1.0;
  std::optional<Status> end_;
  platform::VideoEncoder* video_ = nullptr;
  int fps_ = 30;
  double nextVideoFrame_ = 0.0;
  double soundOffset_ = 0.0;
  bool videoBegun_ = false;
};

}  // namespace frame
