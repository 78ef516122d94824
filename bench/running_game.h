#pragma once
// The whole game running headless in the bench's own process, as `aerobolt --headless --bot`
// runs it: the platform over the built data (a throw-away save folder), the engine, the boot,
// and the bot playing runs on the seed. Drawing is on or off as asked. One at a time.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/boot.h"
#include "app/bot.h"
#include "engine/Engine.h"
#include "platform/Platform.h"
#include "recording_platform.h"
#include "state/gamestate.h"

namespace bench {

// Headless SDL drivers, as the tests and tools use.
inline void useHeadlessDrivers() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
}

// The config of a headless launch over the built data, saving into a fresh folder.
class HeadlessLaunch {
 public:
  HeadlessLaunch() {
    useHeadlessDrivers();
    std::string pattern = (std::filesystem::temp_directory_path() / "aerobolt-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) save_ = pattern;
    config.headless = true;
    config.dataDir = AEROBOLT_BINARY_DIR "/data";
    config.saveDir = save_.string();
    config.seed = 1;
  }
  ~HeadlessLaunch() {
    std::error_code ignored;
    if (!save_.empty()) std::filesystem::remove_all(save_, ignored);
  }
  HeadlessLaunch(const HeadlessLaunch&) = delete;
  HeadlessLaunch& operator=(const HeadlessLaunch&) = delete;

  platform::Config config;

 private:
  std::filesystem::path save_;
};

struct GameSettings {
  bool drawing = false;
  bool botPlays = true;  // the bot plays runs; else the game stays where nobody presses anything
  bool recorded = false;  // the engine runs on a RecordingPlatform over the platform
  int craft = 1;
  std::uint64_t seed = 1;
};

class RunningGame {
 public:
  explicit RunningGame(const GameSettings& settings) {
    launch_.config.seed = settings.seed;
    platform_ = platform::createPlatform(launch_.config);
    if (!platform_) std::abort();
    if (settings.recorded) recording_ = std::make_unique<RecordingPlatform>(*platform_);
    platform::Platform& used = recording_ ? *recording_ : *platform_;
    used.renderer().setDrawing(settings.drawing);
    engine_ = std::make_unique<engine::Engine>(used);
    frame::boot(*engine_);
    if (settings.botPlays) bot_.playRuns({1 << 30, settings.craft, settings.seed});
  }
  ~RunningGame() {
    frame::shutdown(*engine_);
    engine_.reset();
    platform_.reset();
  }
  RunningGame(const RunningGame&) = delete;
  RunningGame& operator=(const RunningGame&) = delete;

  // One frame as the game's main loop runs it: the bot presses, then the engine's frame.
  void frame() {
    press();
    engine_->runFrame();
  }
  // The bot's presses before a frame (what a player does), for benches that time the frame alone.
  void press() {
    if (bot_.beforeFrame() != frame::Bot::Status::Running) std::abort();
  }
  // Frames until the game is in flight and has flown for at least `seconds` of this flight.
  void flyFor(double seconds) {
    while (!inFlight()) frame();
    const double start = engine_->worldTime();
    while (engine_->worldTime() - start < seconds) {
      frame();
      if (!inFlight()) {
        while (!inFlight()) frame();
        flyFor(seconds);
        return;
      }
    }
  }
  // Frames until the main menu has shown for `seconds`.
  void menuFor(double seconds) {
    while (state::currentState() != state::GameState::menu) frame();
    const double start = engine_->worldTime();
    while (engine_->worldTime() - start < seconds) frame();
  }
  bool inFlight() const { return state::currentState() == state::GameState::flight; }

  engine::Engine& engine() { return *engine_; }
  platform::Platform& platform() { return *platform_; }
  // The recording platform the engine runs on, when asked for.
  RecordingPlatform& recording() { return *recording_; }

 private:
  HeadlessLaunch launch_;
  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<RecordingPlatform> recording_;
  std::unique_ptr<engine::Engine> engine_;
  frame::Bot bot_;
};

}  // namespace bench
