// A frame of flight with drawing off, against Box2D's own step of the same world; and the bot's
// whole runs, counted in world seconds played per wall second.
//
// Both flight benchmarks play the same frames of the same runs (the bot on seed 1, craft 1):
// FlightFrame times each frame the game runs while in flight; BareStepOfTheFlightWorld copies
// the game's Box2D world once a second of flight and times the bare steps of the copy over the
// next second (the copy flies on without the game's thrust), while the game plays that second
// untimed. Their ratio is what the game adds to the physics it needs.

#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "box2d_copy.h"
#include "engine/physics/Physics.h"
#include "running_game.h"

namespace {

using Clock = std::chrono::steady_clock;

// Frames timed per run of a benchmark: a few minutes of flight, the same frames every time.
constexpr int kFlightFrames = 12000;
// The bare copy is taken anew after this many steps.
constexpr int kStepsPerCopy = 60;

double seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

void FlightFrame(benchmark::State& state) {
  bench::RunningGame game({});
  game.flyFor(1.0);
  for (auto _ : state) {
    while (!game.inFlight()) game.frame();
    game.press();
    const auto start = Clock::now();
    game.engine().runFrame();
    state.SetIterationTime(seconds(start, Clock::now()));
  }
}
BENCHMARK(FlightFrame)->UseManualTime()->Iterations(kFlightFrames)->Unit(benchmark::kMicrosecond);

void BareStepOfTheFlightWorld(benchmark::State& state) {
  bench::RunningGame game({});
  game.flyFor(1.0);
  std::unique_ptr<b2World> bare;
  int steps = kStepsPerCopy;
  for (auto _ : state) {
    if (steps == kStepsPerCopy) {
      // The game plays the second the copy flew, then the copy is taken again.
      for (int i = 0; bare && i < kStepsPerCopy; ++i) game.frame();
      while (!game.inFlight()) game.frame();
      bare.reset();
      bare = bench::copyWorld(game.engine().physics().box2dWorld());
      steps = 0;
    }
    const auto start = Clock::now();
    bare->Step(1.0f / 60.0f, 8, 3);
    state.SetIterationTime(seconds(start, Clock::now()));
    ++steps;
  }
}
BENCHMARK(BareStepOfTheFlightWorld)->UseManualTime()->Iterations(kFlightFrames)->Unit(benchmark::kMicrosecond);

// Whole runs as `aerobolt --headless --bot` plays them: menus, flights, game-over panels and
// restarts, drawing off. The counter is world seconds per wall second.
void BotRunsWithoutDrawing(benchmark::State& state) {
  bench::RunningGame game({});
  game.menuFor(0.0);
  for (auto _ : state) game.frame();
  state.counters["world_s_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) / 60.0,
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BotRunsWithoutDrawing)->Iterations(60 * 600)->Unit(benchmark::kMicrosecond);

}  // namespace
