// Where screenshots go: the pictures folder from the environment and the user directories file,
// a name no file there has yet, and the headless platform saving one there.

#include <cstdlib>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "headless_fixture.h"
#include "platform/PicturesFolder.h"

namespace {

namespace fs = std::filesystem;
using platform_test::HeadlessTest;

// An absolute XDG_PICTURES_DIR in the environment comes first, then the same name in
// user-dirs.dirs, then Pictures under HOME. A relative path from either source is passed over for
// the next, and without a home the answer is an empty path.
TEST(PicturesFolder, FollowsTheEnvironmentThenTheUserDirectoriesThenHome) {
  platform_test::TempDir dir;
  const fs::path config = dir.path() / "config";
  struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* userDirs;  // the user-dirs.dirs file in config, or null for none
    std::string expected;
  };
  const std::string cfg = config.string();
  const Case cases[] = {
      {"nothing but home", {{"HOME", "/home/p"}}, nullptr, "/home/p/Pictures"},
      {"the variable", {{"HOME", "/home/p"}, {"XDG_PICTURES_DIR", "/data/shots"}}, nullptr, "/data/shots"},
      {"a relative variable is not used", {{"HOME", "/home/p"}, {"XDG_PICTURES_DIR", "shots"}}, nullptr,
       "/home/p/Pictures"},
      {"the file, $HOME expanded",
       {{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", cfg}},
       "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "/home/p/Bilder"},
      {"the file, absolute", {{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", cfg}}, "XDG_PICTURES_DIR=\"/srv/pics\"\n",
       "/srv/pics"},
      {"the file, relative: ignored", {{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", cfg}}, "XDG_PICTURES_DIR=\"pics\"\n",
       "/home/p/Pictures"},
      {"the file without the line", {{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", cfg}}, "XDG_MUSIC_DIR=\"$HOME/M\"\n",
       "/home/p/Pictures"},
      {"no home at all", {}, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the file of the case before, which a case without one would otherwise read.
    fs::remove_all(config);
    if (c.userDirs) platform_test::writeFile(config / "user-dirs.dirs", c.userDirs);
    // Stands in for the process environment, so the machine's own variables cannot change the
    // result; a name missing from the map answers as unset, not as empty.
    const auto lookup = [&c](const std::string& name) -> std::optional<std::string> {
      const auto it = c.environment.find(name);
      if (it == c.environment.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(platform::picturesFolder(lookup).string(), c.expected);
  }
}

TEST(PicturesFolder, ScreenshotsNeverOverwriteOneAnother) {
  platform_test::TempDir dir;
  const long long christmas = 1798156800;  // 2026-12-25 00:00:00 UTC
  // 3723 seconds are 1 hour, 2 minutes and 3 seconds, which gives 010203 in the name, in UTC
  // whatever the local time zone.
  const fs::path first = platform::freeScreenshotPath(dir.path(), christmas + 3723);
  EXPECT_EQ(first.filename(), "aerobolt-20261225-010203.png");
  // Asking for a path does not reserve it. The file has to exist before the next call moves on,
  // first to -2 and then to -3.
  platform_test::writeFile(first, "x");
  const fs::path second = platform::freeScreenshotPath(dir.path(), christmas + 3723);
  EXPECT_EQ(second.filename(), "aerobolt-20261225-010203-2.png");
  platform_test::writeFile(second, "x");
  EXPECT_EQ(platform::freeScreenshotPath(dir.path(), christmas + 3723).filename(), "aerobolt-20261225-010203-3.png");
}

// Keeps the real XDG_PICTURES_DIR and restores it afterwards, since the platform under test reads
// the process environment and later tests share it.
class ScreenshotToPictures : public HeadlessTest {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_PICTURES_DIR");
    if (old) saved_ = old;
    HeadlessTest::SetUp();
  }
  void TearDown() override {
    HeadlessTest::TearDown();
    if (saved_) setenv("XDG_PICTURES_DIR", saved_->c_str(), 1);
    else unsetenv("XDG_PICTURES_DIR");
  }
  std::optional<std::string> saved_;
};

// The folder is made when absent; the file is a PNG of the screen; a folder that cannot be made
// answers none.
TEST_F(ScreenshotToPictures, SavesAPngInAFolderItMakes) {
  const fs::path pictures = dir.path() / "home" / "Pictures" / "Aerobolt";
  // The platform was already made in SetUp, so this works because the variable is looked up when a
  // screenshot is saved; the change further down relies on the same.
  setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
  platform->renderer().clear({1.0f, 0.0f, 0.0f, 1.0f});
  platform->renderer().present();
  const std::optional<std::string> path = platform->saveScreenshotToPictures();
  ASSERT_TRUE(path);
  EXPECT_EQ(fs::path(*path).parent_path(), pictures);
  const std::string png = platform_test::readFile(*path);
  // A PNG begins with an 8-byte signature whose second to fourth bytes are the letters PNG.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // Should the clock pass into the next second between the two shots, the names differ by their
  // time instead, so the check holds either way.
  const std::optional<std::string> again = platform->saveScreenshotToPictures();
  ASSERT_TRUE(again);
  EXPECT_NE(*again, *path) << "a second shot in the same second keeps the first";

  platform_test::writeFile(dir.path() / "file", "not a folder");
  // A folder cannot be made below a plain file, even by a user with full rights, which makes this
  // failure dependable.
  setenv("XDG_PICTURES_DIR", (dir.path() / "file" / "below").c_str(), 1);
  EXPECT_FALSE(platform->saveScreenshotToPictures());
}

}  // namespace
