// The saved game's stored text, read and written, against nlohmann-json parsing and dumping the
// same record as JSON. The record is a saved game the game wrote itself (after 150 bot runs:
// counters, the achievements record, the craft and hero lists), bench/savedgame.txt.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "frame/tablejson.h"
#include "frame/tabletext.h"

namespace {

const std::string& savedGameText() {
  static const std::string text = [] {
    std::ifstream in(AEROBOLT_SOURCE_DIR "/bench/savedgame.txt");
    std::stringstream all;
    all << in.rdbuf();
    if (!in || !frame::stringToTable(all.str()).ok()) std::abort();
    return all.str();
  }();
  return text;
}

const frame::Value& savedGame() {
  static const frame::Value value = frame::stringToTable(savedGameText()).value;
  return value;
}

// The same record as JSON, as the state dump writes it.
const std::string& savedGameJson() {
  static const std::string text = frame::valueToJson(savedGame()).dump();
  return text;
}

void ReadSavedGameText(benchmark::State& state) {
  const std::string& text = savedGameText();
  for (auto _ : state) benchmark::DoNotOptimize(frame::stringToTable(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadSavedGameText);

void ParseSavedGameJson(benchmark::State& state) {
  const std::string& text = savedGameJson();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseSavedGameJson);

void WriteSavedGameText(benchmark::State& state) {
  const frame::Value& value = savedGame();
  for (auto _ : state) benchmark::DoNotOptimize(frame::tableToString(value));
}
BENCHMARK(WriteSavedGameText);

void DumpSavedGameJson(benchmark::State& state) {
  const nlohmann::json json = nlohmann::json::parse(savedGameJson());
  for (auto _ : state) benchmark::DoNotOptimize(json.dump());
}
BENCHMARK(DumpSavedGameJson);

}  // namespace
