// Writing and reading the stored text of a saved-game-sized table (about forty fields, three
// small lists and a record of achievements), as every save and every load does.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "frame/table.h"
#include "frame/tabletext.h"

namespace {

frame::TablePtr savedGameLike() {
  frame::TablePtr t = frame::newTable();
  for (int i = 0; i < 40; ++i) t->set("field" + std::to_string(i), i * 1.5);
  frame::TablePtr vehicles = frame::newTable();
  for (int i = 0; i < 14; ++i) vehicles->append(i % 2 == 0);
  t->set("unlockedVehicle", vehicles);
  frame::TablePtr achievements = frame::newTable();
  for (int i = 0; i < 8; ++i) achievements->set("achievement.key." + std::to_string(i), 100);
  t->set("achievements", achievements);
  t->set("lastShownInterstitial", "03/01/2008");
  return t;
}

void writeSavedGame(benchmark::State& state) {
  const frame::Value saved(savedGameLike());
  for (auto _ : state) benchmark::DoNotOptimize(frame::tableToString(saved));
}
BENCHMARK(writeSavedGame);

void readSavedGame(benchmark::State& state) {
  const std::string text = frame::tableToString(frame::Value(savedGameLike()));
  for (auto _ : state) benchmark::DoNotOptimize(frame::stringToTable(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(readSavedGame);

}  // namespace
