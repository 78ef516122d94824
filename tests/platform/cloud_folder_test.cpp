// The desktop's cloud folder as two machines (or two copies of the game) see it: each with its
// own memory of what it has seen, one folder between them, written by the game, by a sync tool
// in its ways, taken away and given back.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FolderCloudStore.h"
#include "platform/Log.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::FolderCloudStore;
using platform_test::TempDir;

struct Change {
  std::string event, key, text;
  bool operator==(const Change&) const = default;
};

// One machine: its cloud store over the shared folder, with a memory of its own, and the
// changes it has been handed.
struct Machine {
  Machine(const fs::path& folder, const fs::path& memory) { start(folder, memory); }
  void start(const fs::path& folder, const fs::path& memory) {
    store = std::make_unique<FolderCloudStore>(folder, memory);
    store->setChangeHandler([this](const std::string& event, const std::string& key, const std::string& text) {
      changes.push_back({event, key, text});
    });
    store->initialise();
  }
  // The changes delivered at the next pass of the platform, and forgotten.
  std::vector<Change> poll() {
    store->deliverChanges();
    return std::exchange(changes, {});
  }
  std::unique_ptr<FolderCloudStore> store;
  std::vector<Change> changes;
};

class CloudFolder : public ::testing::Test {
 protected:
  fs::path folder() const { return dir.path() / "sync" / "aerobolt"; }
  fs::path memory(const std::string& machine) const { return dir.path() / machine / "cloud-seen"; }
  void SetUp() override { fs::create_directories(folder().parent_path()); }
  static Change change(const std::string& text) { return {"key_value_change", "savedgame", text}; }
  TempDir dir;
};

TEST_F(CloudFolder, WithoutAFolderTheCloudIsNotEnabled) {
  FolderCloudStore store("", memory("a"));
  EXPECT_FALSE(store.initialise());
  EXPECT_FALSE(store.enabled());
  store.set("savedgame", "x");
  EXPECT_EQ(store.get("savedgame"), std::nullopt);
  EXPECT_FALSE(store.synchronise());
  EXPECT_FALSE(fs::exists(memory("a"))) << "nothing is made on this machine either";
}

TEST_F(CloudFolder, AWriteReachesTheOtherMachineOnceAndNotItself) {
  Machine a(folder(), memory("a")), b(folder(), memory("b"));
  ASSERT_TRUE(a.store->enabled());
  EXPECT_TRUE(fs::is_directory(folder())) << "made inside a folder that exists";
  a.store->set("savedgame", "first\n");
  EXPECT_EQ(a.store->get("savedgame"), "first\n");
  EXPECT_EQ(b.store->get("savedgame"), "first\n");
  EXPECT_EQ(b.poll(), std::vector<Change>{change("first\n")});
  EXPECT_EQ(b.poll(), std::vector<Change>{}) << "delivered once";
  EXPECT_EQ(a.poll(), std::vector<Change>{}) << "its own write does not notify the writer";

  // Two writes before the other looks: it hears of the latest text only.
  a.store->set("savedgame", "second");
  a.store->set("savedgame", "third");
  EXPECT_EQ(b.poll(), std::vector<Change>{change("third")});
  // And back the other way.
  b.store->set("savedgame", "from b");
  EXPECT_EQ(a.poll(), std::vector<Change>{change("from b")});
  EXPECT_EQ(b.poll(), std::vector<Change>{});
  // Only the text is left in the folder: no temporary file of either writer.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"savedgame"});
}

TEST_F(CloudFolder, ALaunchHearsOfWhatChangedWhileTheGameWasNotRunning) {
  {
    Machine a(folder(), memory("a"));
    a.store->set("savedgame", "a's game");
  }
  // b has never seen the folder: what is there is news to it, once.
  {
    Machine b(folder(), memory("b"));
    EXPECT_EQ(b.poll(), std::vector<Change>{change("a's game")});
  }
  {
    Machine b(folder(), memory("b"));
    EXPECT_EQ(b.poll(), std::vector<Change>{}) << "seen at the last launch";
  }
  {
    Machine a(folder(), memory("a"));
    EXPECT_EQ(a.poll(), std::vector<Change>{}) << "its own last write";
    a.store->set("savedgame", "a's game, later");
  }
  Machine b(folder(), memory("b"));
  EXPECT_EQ(b.poll(), std::vector<Change>{change("a's game, later")});
}

TEST_F(CloudFolder, ASyncToolsWaysOfWritingAreHeardWhenEachIsDone) {
  Machine b(folder(), memory("b"));
  // A new file renamed over the old one: heard once.
  platform_test::writeFile(folder() / ".savedgame.synctool.tmp", "renamed in");
  EXPECT_EQ(b.poll(), std::vector<Change>{}) << "a hidden file is the tool's own";
  fs::rename(folder() / ".savedgame.synctool.tmp", folder() / "savedgame");
  EXPECT_EQ(b.poll(), std::vector<Change>{change("renamed in")});
  EXPECT_EQ(b.poll(), std::vector<Change>{});

  // Written in place in two steps: each step is heard when its writer closes the file.
  {
    std::ofstream out(folder() / "savedgame", std::ios::binary | std::ios::trunc);
    out << "first half";
    out.flush();
    EXPECT_EQ(b.poll(), std::vector<Change>{}) << "nothing while the file is open";
  }
  EXPECT_EQ(b.poll(), std::vector<Change>{change("first half")});
  std::ofstream(folder() / "savedgame", std::ios::binary | std::ios::app) << ", second half";
  EXPECT_EQ(b.poll(), std::vector<Change>{change("first half, second half")});

  // What is not a key: a conflict copy, a temporary file, a folder, a text too long to be a game.
  platform_test::writeFile(folder() / "savedgame (b's conflicted copy)", "x");
  platform_test::writeFile(folder() / "savedgame~tmp", "x");
  fs::create_directory(folder() / "sub");
  platform_test::writeFile(folder() / "huge", std::string(FolderCloudStore::kMaxTextBytes + 1, 'x'));
  EXPECT_EQ(b.poll(), std::vector<Change>{});
  // Another key is heard under its own name.
  platform_test::writeFile(folder() / "other", "y");
  EXPECT_EQ(b.poll(), (std::vector<Change>{{"key_value_change", "other", "y"}}));
}

TEST_F(CloudFolder, AFolderThatGoesIsLoggedAndTakenUpAgainWhenBack) {
  Machine a(folder(), memory("a")), b(folder(), memory("b"));
  a.store->set("savedgame", "before");
  EXPECT_EQ(b.poll(), std::vector<Change>{change("before")});

  // The sync tool's whole folder goes (unmounted, or the tool removed): the cloud folder is not
  // made again where nothing holds it.
  fs::remove_all(folder().parent_path());
  EXPECT_EQ(a.poll(), std::vector<Change>{});
  EXPECT_FALSE(a.store->watching());
  EXPECT_TRUE(a.store->enabled()) << "the player's choice stands";
  a.store->set("savedgame", "while gone");  // logged, kept for later
  EXPECT_FALSE(a.store->synchronise());
  EXPECT_EQ(a.store->get("savedgame"), "while gone") << "the pending write";

  const auto& log = platform::recentLogLines();
  EXPECT_NE(std::find_if(log.begin(), log.end(),
                         [](const std::string& l) { return l.rfind("Cloud folder gone", 0) == 0; }),
            log.end());

  // Back (the sync tool made it again): the pending write goes out at the next synchronise.
  fs::create_directories(folder());
  EXPECT_TRUE(a.store->synchronise());
  EXPECT_TRUE(a.store->watching());
  EXPECT_EQ(b.store->get("savedgame"), "while gone");
  EXPECT_EQ(a.poll(), std::vector<Change>{});
  b.store->deliverChanges();  // b's watch went with the folder; it looks again within a second
  std::vector<Change> heard;
  for (int i = 0; i < 150 && heard.empty(); ++i) {
    usleep(10000);
    heard = b.poll();
  }
  EXPECT_EQ(heard, std::vector<Change>{change("while gone")});
  b.store->set("savedgame", "after");
  EXPECT_EQ(a.poll(), std::vector<Change>{change("after")});
}

TEST_F(CloudFolder, AFolderThatCannotBeWrittenKeepsTheWriteForLater) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  Machine a(folder(), memory("a"));
  ::chmod(folder().c_str(), 0555);
  a.store->set("savedgame", "kept");
  EXPECT_FALSE(a.store->synchronise());
  ::chmod(folder().c_str(), 0755);
  EXPECT_TRUE(a.store->synchronise());
  EXPECT_EQ(Machine(folder(), memory("b")).store->get("savedgame"), "kept");
}

TEST_F(CloudFolder, AFolderWhoseParentIsMissingIsNotMadeButLookedForAgain) {
  const fs::path unmounted = dir.path() / "not-mounted" / "aerobolt";
  Machine a(unmounted, memory("a"));
  EXPECT_TRUE(a.store->enabled());
  EXPECT_FALSE(a.store->watching());
  EXPECT_FALSE(fs::exists(unmounted.parent_path())) << "a missing mount point is not made";
  fs::create_directories(unmounted);
  platform_test::writeFile(unmounted / "savedgame", "there all along");
  std::vector<Change> heard;
  for (int i = 0; i < 150 && heard.empty(); ++i) {
    usleep(10000);
    heard = a.poll();
  }
  EXPECT_EQ(heard, std::vector<Change>{change("there all along")});
}

}  // namespace
