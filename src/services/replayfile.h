#pragma once
// A recorded run: what the game needs to fly it again exactly (the build, where the run's
// random source stood, the craft's vehicle file as text, the hero, the device kind, the screen size,
// the saved game, world clock and input the run began with) and every frame it lived, with its
// length and the input events it consumed. Paused stretches are kept, marked, so that playback
// can pass over them without showing them; checkpoints of the world's hash let playback see
// that it still flies the same run. The end holds the score and the final world's hash.
//
// The file is small text, one frame a line (runs of quiet equal frames folded into one):
//   aerobolt-replay 1
//   build <identity>            date <unix seconds>        random <the source's state>
//   device <kind>               screen <w> <h>             craft <index> <vehicle id>
//   hero <1|2>                  clock <world time> <frame length> <accumulator>
//   step <fixed step>           input <touches, held and pressed keys, controllers>
//   saved <bytes> \n <saved game text>     vehicle <bytes> \n <vehicle file text>
//   frames
//   <length> <event>...         (length: "s" for 1/60 s, whole microseconds otherwise)
//   <length>*<count>            = <hash>     pause     resume
//   end <score> <hash> <frames> <flight seconds>
// Names are %-escaped where they hold a space, a '%' or a line break.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "platform/Platform.h"

namespace services {

// Two hours of frames at 60 a second: a longer run is not recorded, a longer file not read.
inline constexpr std::int64_t mostRecordedFrames = 2LL * 60 * 60 * 60;

struct ReplayFrame {
  double seconds = 1.0 / 60.0;
  bool paused = false;  // a frame of a pause, which playback passes over
  std::vector<platform::Event> events;
  std::optional<std::uint64_t> check;  // the world's hash as this frame begins
};

struct Recording {
  std::string build;
  std::int64_t date = 0;  // wall clock, seconds since 1970
  // The game's random source as the run began, in the standard library's text of its state
  // (the seed and how far it has gone).
  std::string random;
  std::string device;
  int screenWidth = 0, screenHeight = 0;
  int craft = 1;
  std::string vehicleId;
  int hero = 1;
  engine::ClockState clock;
  double fixedStep = 1.0 / 60.0;
  engine::Input::State input;
  std::string savedGame;    // the saved game's stored text when the run began
  std::string vehicleText;  // the craft's vehicle file
  std::vector<ReplayFrame> frames;
  // Written at the end of the run.
  int score = 0;
  std::uint64_t hash = 0;
  double flightSeconds = 0.0;  // the frames' time without the pauses
};

std::string writeRecording(const Recording& recording);

struct RecordingRead {
  std::optional<Recording> recording;
  std::string error;  // why it does not read, for the player
};
// Reads a recording; any damage (a missing line, a bad number, a cut-off file, frames that do
// not add up) is an error, never a partial recording.
RecordingRead readRecording(const std::string& text);

// Only the header and the end (for the gallery), without the frames: none when damaged.
struct RecordingSummary {
  std::string build;
  std::int64_t date = 0;
  int craft = 1;
  int hero = 1;
  int score = 0;
  double flightSeconds = 0.0;
};
std::optional<RecordingSummary> summarise(const std::string& text);

}  // namespace services
