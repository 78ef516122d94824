// Kills the real game with SIGKILL at random moments while it saves again and again: the
// saved game left on disk must always read.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "frame/tabletext.h"

extern char** environ;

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
  const std::string game = std::string(AEROBOLT_BINARY_DIR) + "/aerobolt";
  const std::string scriptPath = (work / "save.script").string();
  const std::string saveDir = (work / "save").string();

  std::mt19937 random(12345);
  // Kill moments spread from before the first save to well into the saving; the first round
  // measures how long this build takes to get there (sanitizer builds boot slower).
  int bootMs = 0;
  int readsChecked = 0;
  for (int round = 0; round < 200; ++round) {
    const char* argv[] = {game.c_str(), "--headless", "--script", scriptPath.c_str(), "--save-dir", saveDir.c_str(),
                          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, game.c_str(), &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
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
    int status = 0;
    waitpid(pid, &status, 0);

    std::ifstream in(work / "save" / "savedgame", std::ios::binary);
    if (!in) continue;  // killed before the first save
    std::stringstream text;
    text << in.rdbuf();
    const frame::TableReadResult read = frame::stringToTable(text.str());
    ASSERT_TRUE(read.ok()) << "round " << round << ": " << read.error;
    ASSERT_TRUE(read.value.isTable()) << "round " << round;
    ++readsChecked;
  }
  EXPECT_GT(readsChecked, 100) << "most kills should land after the first save";
}

}  // namespace
