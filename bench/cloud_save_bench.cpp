// What the cloud folder costs: a save with the cloud on against the same save kept locally (the
// baseline), both durable on the same disk; and the look at the folder's notifications that the
// platform makes between frames while nothing changes, against reading the monotonic clock.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/FileKeyValueStore.h"
#include "platform/FolderCloudStore.h"
#include "state/cloud.h"
#include "state/savedgame.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder under the system's temporary one, removed at the end.
struct Scratch {
  Scratch() : path(fs::temp_directory_path() / ("aerobolt-bench-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Scratch() { fs::remove_all(path); }
  fs::path path;
};

// The saved game as a first launch makes it.
void newSavedGame(platform::KeyValueStore& store) {
  state::savedgame() = state::init_savedgame({.store = store, .deviceKind = "iPad", .processorCount = 4,
                                              .now = {1, 0}, .secondsSince2000 = 0.0,
                                              .randomBucket = [] { return 1; }});
}

void saveLocally(benchmark::State& state) {
  Scratch scratch;
  platform::FileKeyValueStore store(scratch.path / "save");
  newSavedGame(store);
  state::setCloudSave({});
  double coins = 0;
  for (auto _ : state) {
    state::savedgame().set("totalCoins", ++coins);
    state::save(store);
  }
}
BENCHMARK(saveLocally)->UseRealTime();

void saveWithTheCloudFolder(benchmark::State& state) {
  Scratch scratch;
  platform::FileKeyValueStore store(scratch.path / "save");
  newSavedGame(store);
  platform::FolderCloudStore cloud(scratch.path / "cloud", scratch.path / "save" / "cloud-seen");
  state::init_cloud(cloud);
  double coins = 0;
  for (auto _ : state) {
    state::savedgame().set("totalCoins", ++coins);
    state::save(store);
  }
  state::setCloudSave({});
}
BENCHMARK(saveWithTheCloudFolder)->UseRealTime();

void readTheClock(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(std::chrono::steady_clock::now());
}
BENCHMARK(readTheClock);

void lookForChangesWhileNothingChanges(benchmark::State& state) {
  Scratch scratch;
  platform::FolderCloudStore cloud(scratch.path / "cloud", scratch.path / "cloud-seen");
  cloud.initialise();
  for (auto _ : state) cloud.deliverChanges();
}
BENCHMARK(lookForChangesWhileNothingChanges);

}  // namespace
