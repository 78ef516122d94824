// Kills the real game with SIGKILL at random moments while it saves again and again: the
// saved game left on disk must always read. The 200 rounds run as four shards of 50, each with
// its own save folder and kill moments, so that ctest runs them side by side.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "frame/tabletext.h"
#include "game_process.h"

namespace {

namespace fs = std::filesystem;

constexpr int kShards = 4;
constexpr int kRoundsPerShard = 50;

class SaveUnderKill : public ::testing::TestWithParam<int> {};

TEST_P(SaveUnderKill, TheStoredSavedGameAlwaysReads) {
  const int shard = GetParam();
  const fs::path work = fs::path(AEROBOLT_BINARY_DIR) / "tests" / "save_kill" / std::to_string(shard);
  fs::remove_all(work);
  fs::create_directories(work / "save");
  {
    std::ofstream script(work / "save.script");
    script << "frames 3\n";
    for (int i = 0; i < 2000; ++i) script << "event save\nframes 1\n";
  }
  const std::vector<std::string> args = {"--headless", "--script", (work / "save.script").string(), "--save-dir",
                                         (work / "save").string()};

  std::mt19937 random(12345 + shard);
  // Kill moments spread from before the first save to well into the saving; the first round
  // measures how long this build takes to get there (sanitizer builds boot slower).
  int bootMs = 0;
  int readsChecked = 0;
  for (int round = 0; round < kRoundsPerShard; ++round) {
    const pid_t pid = game_process::spawn(args);
    ASSERT_GT(pid, 0);
    if (round == 0) {
      const auto start = std::chrono::steady_clock::now();
      while (!fs::exists(work / "save" / "savedgame") && std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      bootMs = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    } else {
      std::uniform_int_distribution<int> delayMs(bootMs / 2, bootMs + 400);
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    }
    kill(pid, SIGKILL);
    game_process::wait(pid);

    if (!fs::exists(work / "save" / "savedgame")) continue;  // killed before the saved game was made
    const frame::TableReadResult read = frame::stringToTable(game_process::readFile(work / "save" / "savedgame"));
    ASSERT_TRUE(read.ok()) << "round " << round << ": " << read.error;
    ASSERT_TRUE(read.value.isTable()) << "round " << round;
    ++readsChecked;
  }
  EXPECT_GT(readsChecked, kRoundsPerShard / 2) << "most kills should land after the saved game is made";
}

INSTANTIATE_TEST_SUITE_P(Shards, SaveUnderKill, ::testing::Range(0, kShards),
                         [](const ::testing::TestParamInfo<int>& info) { return "Shard" + std::to_string(info.param); });

}  // namespace
