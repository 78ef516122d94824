// Boots the real game binary headless and reads its log: the start-up markers come in their
// order, and stage two runs in a later frame than stage one.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test writes a short script, has runGame launch the built binary through the shell, and
// judges the exit code and log lines gathered here. The log is read only after the process has
// ended. find turns it into line positions, which the tests compare for order or absence.
struct GameRun {
  int exitCode = -1;
  std::vector<std::string> log;
};

GameRun runGame(const std::string& name, const std::string& script, const std::string& extra = "") {
  const fs::path work = fs::path(AEROBOLT_BINARY_DIR) / "tests" / "boot" / name;
  // Clears the last run's save and log, so a game that dies before logging cannot pass on old
  // lines. Two tests must therefore not share a name.
  fs::remove_all(work);
  fs::create_directories(work / "save");
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // game starts.
  std::ofstream(work / "run.script") << script;
  const std::string command = std::string(AEROBOLT_BINARY_DIR) + "/aerobolt --headless --seed 1 --script " +
                              (work / "run.script").string() + " --save-dir " + (work / "save").string() +
                              " --log " + (work / "game.log").string() + " " + extra + " 2>/dev/null";
  GameRun run;
  const int status = std::system(command.c_str());
  // system returns a wait status that has to be unpacked; anything but a normal exit becomes -1,
  // which fails every test's exit code check.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(work / "game.log");
  for (std::string line; std::getline(in, line);) run.log.push_back(line);
  return run;
}

// Index of the first line that starts with prefix, or -1.
int find(const std::vector<std::string>& log, const std::string& prefix) {
  // Searching backwards from position 0 can match only at the start of the line.
  for (std::size_t i = 0; i < log.size(); ++i)
    if (log[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
  return -1;
}

TEST(Boot, LogsTheStartUpMarkersInOrder) {
  const GameRun run = runGame("markers", "frames 5\nquit\n");
  ASSERT_EQ(run.exitCode, 0);
  const std::vector<std::string> markers = {
      "-- Core: init --",
      "-- Core: loaded --",
      "-- Boot: Start --",
      "Registering class CGameComponent",
      "Registering class CCollider2D",
      "-- Boot: Success --",
      "-- bench: start --",
      "Load scene scenes/load.scene",
      "--  bench: finished  --",
      "Before loading requirements: ",
      "Before loading fonts: ",
      "... init fonts",
      "Before loading sounds: ",
      "... init sound",
      "Before precache: ",
      "... init precache",
      "Before ads: ",
      "Before mouse: ",
      "Finish stage two: ",
      "Unload scene",
      "Load scene scenes/menu.scene",
  };
  int last = -1;
  for (const auto& marker : markers) {
    const int at = find(run.log, marker);
    ASSERT_GE(at, 0) << "missing: " << marker;
    // With markers at 4, 9 and 7, the third fails because 7 is not above 9.
    EXPECT_GT(at, last) << "out of order: " << marker;
    last = at;
  }
}

TEST(Boot, FindsEveryFileAndClassItAsksFor) {
  const GameRun run = runGame("files", "frames 20\nquit\n");
  ASSERT_EQ(run.exitCode, 0);
  for (const auto& line : run.log) {
    EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    EXPECT_EQ(line.find("Unknown component class"), std::string::npos) << line;
  }
}

TEST(Boot, StageTwoRunsInALaterFrame) {
  // After one frame the booting task has only yielded: the loading scene is still up.
  const GameRun one = runGame("one_frame", "frames 1\nquit\n");
  ASSERT_EQ(one.exitCode, 0);
  // Proves the log was written; an empty one would satisfy both absence checks below.
  EXPECT_GE(find(one.log, "--  bench: finished  --"), 0);
  EXPECT_EQ(find(one.log, "Before loading requirements"), -1);
  EXPECT_EQ(find(one.log, "Load scene scenes/menu.scene"), -1);
}

TEST(Boot, FailedExpectEndsTheRunWithItsLine) {
  const GameRun run = runGame("expect", "frames 1\nexpect gamestate.state == flight\nquit\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_GE(find(run.log, "script line 2: expect gamestate.state == flight failed"), 0);
}

}  // namespace
