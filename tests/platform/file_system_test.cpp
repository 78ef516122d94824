/*
 * Checks that a DataFileSystem keeps its reads below its root directory, and how that root is
 * found. In the fixture the root is the data subfolder and a secret file lies beside it, so a path
 * that escaped would find something real to read. A refusal has to show in all three accessors: no
 * contents, not existing, and an empty host path. The last test covers the static lookup and
 * builds further directories next to the fixture's.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/DataFileSystem.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::DataFileSystem;
using platform_test::TempDir;
using platform_test::writeFile;

// A data directory with a file, a subfolder, and symlinks pointing in and out of it.
class DataFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir.path() / "data" / "scenes" / "menu.scene", "menu");
    writeFile(dir.path() / "data" / "empty.txt", "");
    writeFile(dir.path() / "secret.txt", "secret");
    // The link leads to the parent of the root, so "outside/secret.txt" names a real file without
    // any ".." in its text; only resolving the link shows that it leaves.
    fs::create_directory_symlink(dir.path(), dir.path() / "data" / "outside");
    fs::create_symlink(dir.path() / "secret.txt", dir.path() / "data" / "leak.txt");
    fs::create_symlink(dir.path() / "data" / "scenes" / "menu.scene", dir.path() / "data" / "alias.scene");
  }
  TempDir dir;
};

TEST_F(DataFileSystemTest, ReadsFilesBelowTheRoot) {
  DataFileSystem files(dir.path() / "data");
  EXPECT_EQ(files.readFile("scenes/menu.scene"), "menu");
  EXPECT_EQ(files.readFile("./scenes/menu.scene"), "menu");
  // An empty file reads as an empty string, which a caller can tell from the nullopt of a missing
  // one.
  EXPECT_EQ(files.readFile("empty.txt"), "");
  EXPECT_EQ(files.readFile("alias.scene"), "menu") << "a symlink that stays inside is fine";
  EXPECT_TRUE(files.exists("scenes/menu.scene"));
  EXPECT_FALSE(files.exists("scenes/none.scene"));
  EXPECT_EQ(files.readFile("scenes/none.scene"), std::nullopt);
  EXPECT_EQ(files.readFile("scenes"), std::nullopt) << "a directory is not a file";
  EXPECT_EQ(fs::path(files.hostPath("scenes/menu.scene")), files.root() / "scenes" / "menu.scene");
}

TEST_F(DataFileSystemTest, RefusesPathsThatLeaveTheRoot) {
  DataFileSystem files(dir.path() / "data");
  const std::string secret = (dir.path() / "secret.txt").string();
  const char* const refused[] = {
      "",
      "/etc/passwd",
      "../secret.txt",
      "scenes/../../secret.txt",
      "scenes/../menu.scene",  // any ".." component, even one that would come back
      "..",
      "outside/secret.txt",  // symlinked directory that points out
      "leak.txt",            // symlinked file that points out
  };
  for (const char* path : refused) {
    SCOPED_TRACE(path);
    EXPECT_EQ(files.readFile(path), std::nullopt);
    EXPECT_FALSE(files.exists(path));
    EXPECT_EQ(files.hostPath(path), "");
  }
  EXPECT_EQ(files.readFile(secret), std::nullopt) << "absolute path to a real file";
}

TEST_F(DataFileSystemTest, LocatesTheDataDirectory) {
  const fs::path build = dir.path() / "build";
  const fs::path install = dir.path() / "prefix";
  fs::create_directories(build / "data");
  fs::create_directories(install / "bin");
  fs::create_directories(install / "share" / "aerobolt" / "data");

  // Appending an empty path adds a trailing separator, so the second argument ends in "build/".
  // The expected side is made canonical because the comparison is of path text, and the temporary
  // directory may itself be reached through a link.
  EXPECT_EQ(DataFileSystem::locate("", (build / "").string()), fs::canonical(build / "data")) << "build tree";
  EXPECT_EQ(DataFileSystem::locate("", (install / "bin" / "").string()),
            fs::canonical(install / "share" / "aerobolt" / "data"))
      << "installed";
  // Both candidates exist here, the fixture's data and build/data, so the result shows which one
  // takes precedence.
  EXPECT_EQ(DataFileSystem::locate((dir.path() / "data").string(), (build / "").string()),
            fs::canonical(dir.path() / "data"))
      << "configured wins";
  EXPECT_EQ(DataFileSystem::locate("", (dir.path() / "nowhere" / "").string()), std::nullopt);
  EXPECT_EQ(DataFileSystem::locate((dir.path() / "missing").string(), (build / "").string()), std::nullopt)
      << "a configured directory that is missing is not replaced by a guess";
}

}  // namespace
