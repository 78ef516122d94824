#pragma once
// The gameplay recording service of the desktop. A run is recorded as its inputs, not its
// pixels: the game is deterministic for a build, craft and seed, so the run's start (where its
// random source stood, its clock, input, saved game and craft) and every frame's length and input events fly it again
// exactly (replayfile.h). The controller calls it where a phone's video recorder would be
// called: the run's start, pause, resume and the stop with the score.
//
// Recordings are files of the save directory's "replays" folder, written crash safely when a
// run stops; the folder keeps the last 20 runs and the 5 best. While a recording plays back
// (replayplayer.h) the service records nothing and hands the stop to the playback instead.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/FrameSource.h"
#include "services/replayfile.h"

namespace services {

// How many recent runs and how many best ones the folder keeps.
inline constexpr int keptRecentRuns = 20;
inline constexpr int keptBestRuns = 5;

// A hash of the run's world: the world clock, the random source, every body in the world
// (name, position, angle, velocities, to the bit) and the run's score, coins and state.
std::uint64_t worldHash();

// Whether this device kind records gameplay: "iPhone" and "iPad" only.
bool deviceRecords(const std::string& deviceKind);
// Whether runs are recorded now: a recording device, and disableReplays of the saved game 0.
bool replaysOn();

struct GalleryEntry {
  std::string name;  // in the replays folder
  RecordingSummary summary;
};

class ReplayService : public engine::FrameTap {
 public:
  // What a run began with, taken where it begins (before its craft is built).
  struct RunStart {
    int craft = 1;
    std::string vehicleId;
    std::string vehicleText;
    int hero = 1;
  };
  // The run begins: remembers what a recording needs (the random source, clock, input and saved
  // game of this moment too). Costs nothing when runs are not recorded.
  void runBegins(const RunStart& start);
  // The flight begins: the recording starts from what runBegins kept.
  void start();
  // Paused frames are kept, marked, so that playback passes over them.
  void pause();
  void resume();
  // The run ends with score: the recording is written to the folder (logged as "Run
  // recorded", the file, score and world hash) and the folder trimmed. During playback, the
  // playback hears it instead.
  void stop(int score);
  bool recording() const { return recording_.has_value(); }
  bool paused() const { return paused_; }

  // The name of the recording written last in this launch, if any.
  const std::optional<std::string>& lastRecording() const { return last_; }
  // The recordings of the folder that read, newest first. A file's summary is read once and
  // kept by its host path while the file stays in the folder (the service writes new names
  // only; a file put there under a name already summarised is not read again).
  std::vector<GalleryEntry> gallery() const;
  bool remove(const std::string& name);

  // Checkpoints of the world's hash every so many frames (tests ask for every frame).
  void setCheckEvery(int frames) { checkEvery_ = frames > 0 ? frames : 1; }
  int checkEvery() const { return checkEvery_; }

  // Playback takes the stop while it runs.
  void setPlayback(std::function<void(int score)> onStop) { playbackStop_ = std::move(onStop); }
  bool playingBack() const { return static_cast<bool>(playbackStop_); }

  nlohmann::json dumpJson() const;

  // FrameTap: every frame of a recording and its events.
  void frameBegun(double seconds) override;
  void eventDelivered(const platform::Event& event) override;

 private:
  // Keeps the newest keptRecentRuns and the keptBestRuns best; removes the others.
  void trim();
  std::string newName() const;
  std::optional<Recording> pending_;    // set up by runBegins, waiting for start
  std::optional<Recording> recording_;  // being recorded
  bool paused_ = false;
  int checkEvery_ = 60;
  std::optional<std::string> last_;
  std::function<void(int)> playbackStop_;
  mutable std::map<std::string, RecordingSummary> summaries_;  // by host path, see gallery()
  mutable const platform::Folder* summariesOf_ = nullptr;     // the folder they were read from
};

// The one recording service of the game.
ReplayService& replays();

}  // namespace services

namespace services {

// The gallery's Video: writes the recording at file (a host path) as a video beside it, in a
// process of its own (aerobolt --render-replay), so the game goes on. What to tell the player:
// where the video goes, or that ffmpeg is missing.
std::string startVideoExport(const std::string& file);

}  // namespace services
