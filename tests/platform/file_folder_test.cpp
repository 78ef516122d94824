// The replays' folder: written files list sorted and read back at once; names that are
// not plain file names are refused; a write cut short leaves no file in the list.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/FileFolder.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileFolder;
using platform_test::TempDir;

// Both kinds of write read back at once, in another folder over the same directory too; only
// the durable one keeps the file it replaced.
TEST(FileFolder, WritesListsReadsAndRemoves) {
  using platform::WriteSafety;
  for (WriteSafety safety : {WriteSafety::durable, WriteSafety::losable}) {
    SCOPED_TRACE(safety == WriteSafety::durable ? "durable" : "losable");
    TempDir dir;
    FileFolder folder(dir.path() / "replays");
    EXPECT_TRUE(folder.names().empty());
    ASSERT_TRUE(folder.write("run-b.replay", "old\n", safety));
    ASSERT_TRUE(folder.write("run-b.replay", "two\n", safety));
    ASSERT_TRUE(folder.write("run-a.replay", "one\n", safety));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"run-a.replay", "run-b.replay"}));
    EXPECT_EQ(FileFolder(dir.path() / "replays").read("run-b.replay"), "two\n");
    EXPECT_EQ(fs::exists(dir.path() / "replays" / "run-b.replay~prev"), safety == WriteSafety::durable);
    EXPECT_EQ(folder.hostPath("run-a.replay"), (dir.path() / "replays" / "run-a.replay").string());
    EXPECT_TRUE(folder.remove("run-a.replay"));
    EXPECT_FALSE(folder.remove("run-a.replay"));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"run-b.replay"});
  }
}

TEST(FileFolder, RefusesNamesThatLeaveItAndHidesUnfinishedWrites) {
  TempDir dir;
  FileFolder folder(dir.path());
  for (const char* name : {"", "..", "../savedgame", "a/b", "with space"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(folder.write(name, "x", platform::WriteSafety::durable));
    EXPECT_FALSE(folder.write(name, "x", platform::WriteSafety::losable));
    EXPECT_FALSE(folder.read(name));
    EXPECT_FALSE(folder.remove(name));
    EXPECT_EQ(folder.hostPath(name), "");
  }
  // What a write killed before its rename leaves behind.
  std::ofstream(dir.path() / "run-c.replay~tmp") << "half";
  fs::create_directory(dir.path() / "sub");
  EXPECT_TRUE(folder.names().empty());
}

}  // namespace
