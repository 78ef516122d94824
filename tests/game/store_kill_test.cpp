// Kills the real game with SIGKILL at random moments while the sandbox store delivers gem packs
// to it frame after frame, then launches it again: after that launch the store has nothing
// pending and the saved game holds exactly the gems of every delivery the store made.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "frame/table.h"
#include "frame/tabletext.h"
#include "game_process.h"

namespace {

namespace fs = std::filesystem;

TEST(StoreUnderKill, TheReceiptsAndTheSavedGameAgreeAfterARestart) {
  const fs::path work = fs::path(AEROBOLT_BINARY_DIR) / "tests" / "store_kill";
  fs::remove_all(work);
  fs::create_directories(work / "save");
  {
    std::ofstream deliveries(work / "deliveries.script");
    deliveries << "seconds 1\n";
    for (int i = 0; i < 3000; ++i) deliveries << "store event provide gems_large\nframes 1\n";
    std::ofstream settle(work / "settle.script");
    settle << "seconds 1.5\nquit\n";
  }
  const auto args = [&](const char* script) {
    return std::vector<std::string>{"--headless", "--store", "sandbox", "--script", (work / script).string(),
                                    "--save-dir", (work / "save").string()};
  };

  std::mt19937 random(2024);
  int bootMs = 0;
  for (int round = 0; round < 4; ++round) {
    const pid_t pid = game_process::spawn(args("deliveries.script"));
    ASSERT_GT(pid, 0);
    if (round == 0) {
      // How long this build takes to the first delivery (sanitizer builds boot slower).
      const auto start = std::chrono::steady_clock::now();
      while (!fs::exists(work / "save" / "sandboxstore") &&
             std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      bootMs = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    }
    std::uniform_int_distribution<int> delayMs(bootMs / 2 + 50, bootMs + 600);
    std::this_thread::sleep_for(std::chrono::milliseconds(round == 0 ? 300 : delayMs(random)));
    kill(pid, SIGKILL);
    game_process::wait(pid);

    ASSERT_EQ(game_process::run(args("settle.script")), 0) << "round " << round;
    const nlohmann::json receipts =
        nlohmann::json::parse(game_process::readFile(work / "save" / "sandboxstore"), nullptr, false);
    ASSERT_TRUE(receipts.is_object()) << "round " << round;
    EXPECT_TRUE(receipts["pending"].empty()) << "round " << round;
    const frame::TableReadResult saved = frame::stringToTable(game_process::readFile(work / "save" / "savedgame"));
    ASSERT_TRUE(saved.ok() && saved.value.isTable()) << "round " << round;
    const double delivered = receipts["nextTransaction"].get<double>() - 1.0;
    EXPECT_GT(delivered, 0.0) << "round " << round;
    EXPECT_EQ(saved.value.table()->get("continues").number(), 10.0 + 140.0 * delivered) << "round " << round;
  }
}

}  // namespace
