// The headless platform's cloud: which folder it takes (the command line's, else the one the
// save directory's "cloudDir" names), and its changes delivered while events are polled.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform_test::TempDir;

// Starts headless platforms over a temporary directory and checks where their cloud writes land
// and when outside changes are heard. SetUp picks SDL drivers that need no display or sound card,
// which has to happen before start() creates a platform. start() passes the save directory and the
// optional cloud folder through the config; a test then calls initialise() on the cloud before it
// uses it.
class CloudSetting : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    fs::create_directories(dir.path() / "data");
    fs::create_directories(dir.path() / "home");
  }
  std::unique_ptr<platform::Platform> start(const fs::path& save, std::optional<std::string> cloudDir) {
    platform::Config config;
    config.headless = true;
    config.dataDir = (dir.path() / "data").string();
    config.saveDir = save.string();
    // No value and an empty string differ: without a value the save directory's setting counts,
    // while an empty string turns the cloud off in spite of it.
    config.cloudDir = std::move(cloudDir);
    return platform::createPlatform(config);
  }
  TempDir dir;
};

TEST_F(CloudSetting, TheFolderComesFromTheCommandLineElseFromTheSaveDirectory) {
  const fs::path home = dir.path() / "home";
  setenv("HOME", home.c_str(), 1);
  // The store makes its own folder but not a missing parent, so Sync has to exist for
  // "~/Sync/aerobolt" to be usable.
  fs::create_directories(home / "Sync");
  struct Case {
    const char* name;
    const char* setting;                // the save directory's cloudDir; none: no file
    std::optional<std::string> option;  // --cloud-dir
    const char* folder;                 // where the files go, under "home", "save" or "dir"; none: not enabled
  } cases[] = {
      {"neither", nullptr, std::nullopt, nullptr},
      {"an empty setting", "\n", std::nullopt, nullptr},
      {"a setting from the home folder", "~/Sync/aerobolt\n", std::nullopt, "home/Sync/aerobolt"},
      {"a relative setting with blanks after it", "shared  \r\nsecond line", std::nullopt, "save/shared"},
      {"the option over the setting", "~/Sync/aerobolt", (dir.path() / "opt").string(), "dir/opt"},
      {"an empty option turns it off", "~/Sync/aerobolt", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A save directory per case keeps one case's cloudDir file from being read by the next.
    const fs::path save = dir.path() / c.name / "save";
    if (c.setting) platform_test::writeFile(save / "cloudDir", c.setting);
    std::unique_ptr<platform::Platform> p = start(save, c.option);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->cloud().initialise(), c.folder != nullptr);
    // Called for the cases without a folder too, where a write must do no harm. The text is the
    // case's name, so the file read below is known to come from this case.
    p->cloud().set("savedgame", c.name);
    if (!c.folder) continue;
    const std::string where(c.folder);
    // The part before the first slash picks the root and the rest is the path under it:
    // "save/shared" is read back from save / "shared" / "savedgame".
    const std::string base = where.substr(0, where.find('/'));
    const fs::path root = base == "home" ? home : base == "save" ? save : dir.path();
    EXPECT_EQ(platform_test::readFile(root / where.substr(where.find('/') + 1) / "savedgame"), c.name);
  }
}

TEST_F(CloudSetting, ChangesArriveWhileEventsArePolled) {
  const fs::path cloud = dir.path() / "cloud";
  std::unique_ptr<platform::Platform> p = start(dir.path() / "save", cloud.string());
  std::vector<std::string> heard;
  p->cloud().setChangeHandler([&](const std::string& event, const std::string& key, const std::string& text) {
    heard.push_back(event + " " + key + " " + text);
  });
  ASSERT_TRUE(p->cloud().initialise());
  platform::Event e;
  // Takes the startup events out of the queue first, so that the single poll below is the one that
  // meets the outside write.
  while (p->pollEvent(e)) {
  }
  EXPECT_TRUE(heard.empty());
  platform_test::writeFile(cloud / "savedgame", "from elsewhere");
  // The change goes to the handler and not out as an event; a Resized event is tolerated because
  // the window may still report its size.
  EXPECT_FALSE(p->pollEvent(e) && e.kind != platform::Event::Kind::Resized);
  EXPECT_EQ(heard, std::vector<std::string>{"key_value_change savedgame from elsewhere"});
}

}  // namespace
