// Kills the real game with SIGKILL at random moments while it saves again and again: the
// saved game left on disk must always read.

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

TEST(SaveUnderKill, TheStoredSavedGameAlwaysReads) {
  const fs::path work = fs::path(AEROBOLT_BINARY_DIR) / "tests" / "save_kill";
  fs::remove_all(work);
  fs::create_directories(work / "save");
  {
    std::ofstream script(work / "save.script");
    script << "frames 3\n";
    for (int i = 0; i < 2000; ++i) script << "event save\nframes 1\n";
  }
  const std::vector<std::string> args = {"--headless", "--script", (work / "save.script").string(), "--save-dir",
                                         (work / "save").string()};

  std::mt19937 random(12345);
  // Kill moments spread from before the first save to well into the saving; the first round
  // measures how long this build takes to get there (sanitizer builds boot slower).
  int bootMs = 0;
  int readsChecked = 0;
  for (int round = 0; round < 200; ++round) {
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
  EXPECT_GT(readsChecked, 100) << "most kills should land after the saved game is made";
}

}  // namespace
