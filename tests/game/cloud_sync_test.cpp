// Two machines as the player has them: two real game processes, each with its own save
// directory, sharing one cloud folder, at the same time. What one earns reaches the other while
// it stands on the menu; what would lower the other's progress does not; a relaunch hears of
// nothing it has already seen.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <csignal>
#include <string>
#include <vector>

#include "frame/tablestore.h"
#include "frame/tabletext.h"
#include "game_process.h"
#include "platform/FileKeyValueStore.h"
#include "state/savedgame.h"

namespace {

namespace fs = std::filesystem;
using frame::Value;
using game_process::readFile;

// Every launch first waits for its menu, with the cloud on. The taps below are those of the
// screenshot set: the gem shelf, the shop's exchange row, the vehicle selection's next and unlock
// buttons.
constexpr const char* kToMenu = "frames 12\nseconds 1.6\nexpect gamestate.state == menu\nexpect cloud.enabled == true\n";

struct Machine {
  fs::path home;
  fs::path save() const { return home / "save"; }
  fs::path log() const { return home / "game.log"; }
  // The game on this machine's save directory and the shared cloud folder, playing script.
  std::vector<std::string> args(const fs::path& cloud, const std::string& script) const {
    const fs::path file = home / "game.script";
    std::ofstream(file) << script;
    return {"--headless", "--save-dir", save().string(), "--cloud-dir", cloud.string(), "--script", file.string(),
            "--log", log().string()};
  }
  // The saved game on disk, as the next launch would load it.
  frame::TablePtr saved() const {
    return frame::retrieveTable(platform::FileKeyValueStore(save()), "savedgame").value.table();
  }
  bool logged(const std::string& line) const {
    return ("\n" + readFile(log())).find("\n" + line + "\n") != std::string::npos;
  }
};

// A saved game made by the game's own code on a machine that has played before (not a first
// launch), with some fields changed.
void playedBefore(const Machine& machine, std::initializer_list<std::pair<const char*, Value>> fields) {
  platform::FileKeyValueStore store(machine.save());
  frame::TablePtr record = frame::newTable();
  state::resetSavedGame(record, {.store = store, .deviceKind = "iPad", .processorCount = 4, .now = {1, 0},
                                 .secondsSince2000 = 0.0, .randomBucket = [] { return 5; }});
  for (const auto& [key, value] : fields) record->set(key, value);
  frame::storeTable(store, "savedgame", Value(record));
  ASSERT_TRUE(store.commit());
}

nlohmann::json dumpWhenWritten(const fs::path& path) {
  nlohmann::json dump;
  EXPECT_TRUE(game_process::waitFor([&] {
    dump = nlohmann::json::parse(readFile(path), nullptr, false);
    return dump.is_object();
  })) << "no state dump at " << path;
  return dump;
}

// Ends a game left running when the test stops early.
struct Running {
  pid_t pid = -1;
  ~Running() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      game_process::wait(pid);
    }
  }
  int stop(int signal) {
    kill(pid, signal);
    const int code = game_process::wait(pid);
    pid = -1;
    return code;
  }
};

TEST(CloudSync, TwoMachinesRunningAtOnceShareProgressByTheRule) {
  const fs::path folder = game_process::freshFolder("cloud_sync");
  const fs::path cloud = folder / "cloud";
  const Machine a{folder / "a"}, b{folder / "b"};
  playedBefore(a, {{"continues", 40}, {"totalCoins", 20000}});
  playedBefore(b, {{"continues", 12}});

  // b stands on its menu, with nothing in the cloud yet.
  const fs::path bMenu = b.home / "menu.json";
  Running bGame{game_process::spawn(
      b.args(cloud, std::string(kToMenu) + "dump " + bMenu.string() + "\nseconds 86400\n"))};
  ASSERT_GT(bGame.pid, 0);
  const nlohmann::json menu = dumpWhenWritten(bMenu);
  EXPECT_EQ(menu["cloud"]["last"], nullptr);
  EXPECT_EQ(menu["savedgame"]["continues"], 12);

  // a buys a gem for coins in the gem shop: 41 gems, saved, and so in the cloud.
  EXPECT_EQ(game_process::run(a.args(cloud, std::string(kToMenu) +
                                                "tap right-185 top+91\nframes 2\nexpect gamestate.state == suggestbuy\n"
                                                "tap 260 -200\nframes 2\nexpect savedgame.continues == 41\nquit\n")),
            0)
      << readFile(a.log());
  // b hears of it on its menu and takes the copy with more progress, onto its disk.
  EXPECT_TRUE(game_process::waitFor([&] {
    const frame::TablePtr saved = b.saved();
    return saved && saved->get("continues") == Value(41);
  })) << readFile(b.log());
  EXPECT_TRUE(b.logged("ANALYTICS\tiCloud: update"));
  EXPECT_EQ(b.saved()->get("totalCoins"), Value(15000)) << "the rest of a's game comes along";

  // a, launched again, spends 30 gems on the fourth craft: its copy now shows less progress
  // than b's, which b keeps.
  EXPECT_EQ(game_process::run(a.args(cloud, std::string(kToMenu) +
                                                "tap 0 400\nframes 2\nexpect gamestate.state == choose_vehicle\n"
                                                "seconds 0.5\ntap 400 -100\nseconds 0.8\ntap 400 -100\nseconds 0.8\n"
                                                "tap 400 -100\nseconds 0.8\nexpect savedgame.selectedVehicle == 4\n"
                                                "tap right-182 bottom-102\nframes 2\n"
                                                "expect savedgame.continues == 11\nquit\n")),
            0)
      << readFile(a.log());
  EXPECT_FALSE(a.logged("cloud_callback")) << "a heard nothing of its own writes";
  EXPECT_TRUE(game_process::waitFor([&] { return b.logged("ANALYTICS\tiCloud: keep"); })) << readFile(b.log());
  EXPECT_EQ(b.saved()->get("continues"), Value(41));
  const frame::TablePtr inCloud = frame::stringToTable(readFile(cloud / "savedgame")).value.table();
  ASSERT_TRUE(inCloud);
  EXPECT_EQ(inCloud->get("continues"), Value(11));
  EXPECT_EQ(inCloud->get("unlockedVehicle").table()->get(4), Value(true));

  EXPECT_EQ(bGame.stop(SIGTERM), 128 + SIGTERM);

  // b launched again has already seen the cloud's copy: nothing to merge, its game stays.
  const fs::path bAgain = b.home / "again.json";
  EXPECT_EQ(game_process::run(b.args(cloud, std::string(kToMenu) + "dump " + bAgain.string() + "\nquit\n")), 0);
  const nlohmann::json again = nlohmann::json::parse(readFile(bAgain), nullptr, false);
  EXPECT_EQ(again["cloud"]["last"], nullptr);
  EXPECT_EQ(again["savedgame"]["continues"], 41);
}

}  // namespace
