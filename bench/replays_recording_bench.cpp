// What recording a run costs: a frame of the game in flight, headless without drawing, with the
// run recorded and without (the same seed and keys fly the same frames), and the recorder's own
// work of a frame alone (its frame, an input event every few frames, a world hash every 60th).
// Compare the recorded frame with the plain one of the same run.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "components/menucontroller.h"
#include "engine/Engine.h"
#include "app/boot.h"
#include "platform/Platform.h"
#include "services/replays.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace {

class Flight {
 public:
  explicit Flight(bool recorded) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    save_ = std::filesystem::temp_directory_path() / ("aerobolt-bench-replays-" + std::to_string(recorded));
    std::filesystem::remove_all(save_);
    platform::Config config;
    config.headless = true;
    config.dataDir = AEROBOLT_BINARY_DIR "/data";
    config.saveDir = save_.string();
    config.seed = 3;
    platform_ = platform::createPlatform(config);
    platform_->renderer().setDrawing(false);
    engine_ = std::make_unique<engine::Engine>(*platform_);
    frame::boot(*engine_);
    frames(90);
    state::savedgame().set("tutorPlayed", true);
    state::savedgame().set("disableReplays", recorded ? 0 : 1);
    state::gamestate().set("state", "choose_vehicle");
    if (frame::globalMenuController) frame::globalMenuController->startGame(false);
    frames(90);
    for (const char* key : {"q", "o", "p"}) {
      platform::Event e;
      e.kind = platform::Event::Kind::KeyDown;
      e.name = key;
      platform_->pushEvent(e);
    }
  }
  ~Flight() {
    frame::shutdown(*engine_);
    engine_.reset();
    platform_.reset();
    std::filesystem::remove_all(save_);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->runFrame();
  }
  bool flying() const { return state::currentState() == state::GameState::flight; }

 private:
  std::filesystem::path save_;
  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<engine::Engine> engine_;
};

void FlightFrame(benchmark::State& state) {
  Flight flight(state.range(0) != 0);
  if (!flight.flying()) state.SkipWithError("the run did not start");
  for (auto _ : state) flight.frames(1);
  state.counters["recording"] = services::replays().recording() ? 1 : 0;
}
// A fixed number of frames, so both fly the same stretch of the same run.
BENCHMARK(FlightFrame)->Arg(0)->Arg(1)->Iterations(900)->Unit(benchmark::kMicrosecond);

void RecorderFrame(benchmark::State& state) {
  Flight flight(true);
  services::ReplayService& recorder = services::replays();
  if (!recorder.recording()) state.SkipWithError("the run is not recorded");
  engine::Engine::instance().setFrameTap(nullptr);  // only the calls below reach it
  platform::Event key;
  key.kind = platform::Event::Kind::KeyDown;
  key.name = "q";
  int n = 0;
  for (auto _ : state) {
    recorder.frameBegun(1.0 / 60.0);
    if (++n % 5 == 0) recorder.eventDelivered(key);
  }
}
BENCHMARK(RecorderFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace
