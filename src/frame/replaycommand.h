#pragma once
// `aerobolt --replay FILE`: plays a recorded run once the menu is up, prints
// "Replay<TAB>FILE<TAB>score<TAB>N<TAB>hash<TAB>H" when it came out as recorded (exit 0), or the
// reason it was refused or went its own way (exit 1). Headless it runs as fast as it can;
// in a window it plays in real time with the overlay.

#include <optional>
#include <string>

#include "services/replayfile.h"

namespace frame {

class ReplayCommand {
 public:
  enum class Status { Running, Finished, Failed };
  ReplayCommand(services::Recording recording, std::string file, bool interactive);
  // Called before every frame by the main loop.
  Status beforeFrame();

 private:
  std::optional<services::Recording> recording_;  // until it starts
  std::string file_;
  bool interactive_ = false;
  double menuSince_ = -1.0;
  std::optional<Status> end_;
};

}  // namespace frame
