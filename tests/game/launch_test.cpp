// The game as a process of its own: what a launch leaves on disk when it is killed right after
// the menu shows, how it ends on SIGTERM and SIGINT, what every orderly end commits, and the
// command line's help and errors.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <csignal>
#include <string>
#include <vector>

#include "booted_fixture.h"
#include "app/boot.h"
#include "game_process.h"

namespace {

namespace fs = std::filesystem;
using game_process::freshFolder;
using game_process::readFile;

// A script that waits for the menu, writes the state dump at dumpPath and then keeps running
// (for a day of world time) until something ends the game.
std::string menuThenWait(const fs::path& dumpPath) {
  return "frames 12\nseconds 1.6\nexpect gamestate.state == menu\ndump " + dumpPath.string() +
         "\nseconds 86400\n";
}

// The state dump at path once it has been written whole.
nlohmann::json dumpWhenWritten(const fs::path& path) {
  nlohmann::json dump;
  const bool written = game_process::waitFor([&] {
    dump = nlohmann::json::parse(readFile(path), nullptr, false);
    return dump.is_object();
  });
  EXPECT_TRUE(written) << "no state dump at " << path;
  return dump;
}

struct Launch {
  fs::path folder;
  int seed = 1;
  std::string name;  // of the log and dump files
  std::vector<std::string> args() const {
    return {"--headless", "--seed", std::to_string(seed), "--save-dir", (folder / "save").string(),
            "--script", (folder / (name + ".script")).string(), "--log", (folder / (name + ".log")).string()};
  }
};

// Launches the game on the folder's save directory, lets it show the menu and ends it with the
// signal: the exit code, with the menu's dump in `menu`.
int launchUntilMenuThen(const Launch& launch, int signal, nlohmann::json& menu) {
  const fs::path dumpPath = launch.folder / (launch.name + ".json");
  std::ofstream(launch.folder / (launch.name + ".script")) << menuThenWait(dumpPath);
  const pid_t pid = game_process::spawn(launch.args());
  EXPECT_GT(pid, 0);
  if (pid <= 0) return -1;
  menu = dumpWhenWritten(dumpPath);
  kill(pid, signal);
  return game_process::wait(pid);
}

// Launches the game on the folder's save directory until the menu shows, then quits: the
// menu's dump.
nlohmann::json launchToMenu(const Launch& launch) {
  const fs::path dumpPath = launch.folder / (launch.name + ".json");
  std::ofstream(launch.folder / (launch.name + ".script"))
      << "frames 12\nseconds 1.6\ndump " << dumpPath.string() << "\nquit\n";
  EXPECT_EQ(game_process::run(launch.args()), 0);
  return nlohmann::json::parse(readFile(dumpPath), nullptr, false);
}

TEST(Launch, ASavedGameMadeAtLaunchIsOnDiskBeforeTheFirstSave) {
  struct Case {
    const char* name;
    const char* stored;  // the saved game on disk before the first launch; none: nothing
  } cases[] = {
      {"first_launch", nullptr},
      {"damaged_text", "local __so = {\n\n} \nlocal obj1 = {\n\t[\"gas\"] = "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = freshFolder(std::string("launch/") + c.name);
    fs::create_directories(folder / "save");
    if (c.stored) std::ofstream(folder / "save" / "savedgame") << c.stored;

    nlohmann::json first;
    EXPECT_EQ(launchUntilMenuThen({folder, 1, "first"}, SIGKILL, first), 128 + SIGKILL);
    ASSERT_TRUE(first["savedgame"].contains("bucket"));
    // Another seed would draw another bucket for a saved game made anew.
    const fs::path elsewhere = freshFolder(std::string("launch/") + c.name + "_seed2");
    const nlohmann::json fresh = launchToMenu({elsewhere, 2, "fresh"});
    ASSERT_NE(fresh["savedgame"]["bucket"], first["savedgame"]["bucket"]) << "pick seeds whose buckets differ";

    const nlohmann::json again = launchToMenu({folder, 2, "again"});
    EXPECT_EQ(again["savedgame"]["bucket"], first["savedgame"]["bucket"]) << "the saved game of the killed launch";
    const std::string log = readFile(folder / "again.log");
    EXPECT_EQ(log.find("Initializing savedgame!"), std::string::npos) << "no new saved game";
    EXPECT_EQ(log.find("FATAL: saved game corrupt"), std::string::npos);
  }
}

TEST(Launch, SigtermAndSigintEndTheGameInOrderWithTheirOwnExitCodes) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const fs::path folder = freshFolder("launch/signal_" + std::to_string(signal));
    fs::create_directories(folder / "save");
    nlohmann::json menu;
    EXPECT_EQ(launchUntilMenuThen({folder, 1, "run"}, signal, menu), 128 + signal);
    const std::string log = readFile(folder / "run.log");
    EXPECT_NE(log.find("Stopped by signal\t" + std::to_string(signal)), std::string::npos);
    EXPECT_NE(log.find("MENU LEAVE SCREEN"), std::string::npos) << "the scene was taken down";
    const nlohmann::json again = launchToMenu({folder, 2, "again"});
    EXPECT_EQ(again["savedgame"]["bucket"], menu["savedgame"]["bucket"]);
  }
}

TEST(Launch, HelpGoesToStandardOutputAndABadOptionToStandardError) {
  const fs::path folder = freshFolder("launch/command_line");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    bool usageOnStdout;
  } cases[] = {
      {{"--help"}, 0, true},
      {{"-h"}, 0, true},
      {{"--headless", "--help"}, 0, true},
      {{"--bogus"}, 2, false},
      {{"--seed", "x"}, 2, false},
      {{"--script"}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
    EXPECT_EQ(game_process::run(c.args, folder / "out.txt", folder / "err.txt"), c.exitCode);
    const std::string out = readFile(folder / "out.txt");
    const std::string err = readFile(folder / "err.txt");
    const std::string& usage = c.usageOnStdout ? out : err;
    const std::string& other = c.usageOnStdout ? err : out;
    EXPECT_EQ(usage.rfind("usage: aerobolt", 0), 0u) << usage;
    EXPECT_NE(usage.find("--save-dir DIR"), std::string::npos);
    EXPECT_TRUE(other.empty()) << other;
  }
}

class LaunchEnd : public game_test::BootedGame {};

TEST_F(LaunchEnd, TheEndOfALaunchCommitsWhatTheLocalStoreHolds) {
  start();
  platform_->localStore().set("probe", "written before the end");
  ASSERT_FALSE(fs::exists(save_ / "probe")) << "a set alone waits for a commit";
  frame::shutdown(*engine_);
  EXPECT_EQ(readFile(save_ / "probe"), "written before the end");
  engine_.reset();
  platform_.reset();
}

}  // namespace
