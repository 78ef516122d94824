// Cost of the scheduler: a pass over a frame's worth of yielding tasks, a task's whole life
// (creation, first run on a fresh stack, end), and a signal raised to waiting tasks.

#include <vector>

#include <benchmark/benchmark.h>

#include "frame/mthread.h"

namespace {

void PassOverYieldingTasks(benchmark::State& state) {
  double time = 0.0;
  frame::Scheduler tasks([&time] { return time; });
  for (int i = 0; i < state.range(0); ++i)
    tasks.run([&tasks] {
      for (;;) tasks.yield();
    });
  for (auto _ : state) {
    time += 1.0 / 60.0;
    tasks.update();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PassOverYieldingTasks)->Arg(10)->Arg(50)->Arg(200);

void TaskLifetime(benchmark::State& state) {
  double time = 0.0;
  frame::Scheduler tasks([&time] { return time; });
  int runs = 0;
  for (auto _ : state) {
    tasks.run([&runs] { ++runs; });
    tasks.update();
  }
  benchmark::DoNotOptimize(runs);
}
BENCHMARK(TaskLifetime);

void SignalToWaiters(benchmark::State& state) {
  double time = 0.0;
  frame::Scheduler tasks([&time] { return time; });
  frame::CSignal signal;
  for (int i = 0; i < state.range(0); ++i)
    tasks.run([&tasks, &signal] {
      for (;;) tasks.wait(signal);
    });
  tasks.update();
  for (auto _ : state) tasks.signal(&signal);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SignalToWaiters)->Arg(10)->Arg(50);

}  // namespace
