// The desktop window under a real X server (run through xvfb-run; skipped without a display):
// resizing it moves the game's screen area by the shape rule and tells the game, a notification
// that falls due with no notification service goes to the log, and a dialog shows as a message
// box that a real key answers.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/Log.h"
#include "platform/Platform.h"
#include "temp_dir.h"

namespace {

class WindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    remember("SDL_VIDEODRIVER", videoDriver_);
    remember("SDL_RENDER_DRIVER", renderDriver_);
    remember("DBUS_SESSION_BUS_ADDRESS", bus_);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("SDL_RENDER_DRIVER");
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/aerobolt-test-bus", 1);
    platform::Config config;
    config.dataDir = (dir.path() / "data").string();
    config.saveDir = (dir.path() / "save").string();
    config.windowWidth = 576;
    config.windowHeight = 1024;
    config.steppedClock = true;
    std::filesystem::create_directories(config.dataDir);
    platform = platform::createPlatform(config);
    ASSERT_NE(platform, nullptr);
  }
  void TearDown() override {
    platform.reset();
    restore("SDL_VIDEODRIVER", videoDriver_);
    restore("SDL_RENDER_DRIVER", renderDriver_);
    restore("DBUS_SESSION_BUS_ADDRESS", bus_);
  }

  // Polls until an event of that kind comes out, for a few seconds at most.
  bool waitFor(platform::Event::Kind kind) {
    for (int attempt = 0; attempt < 300; ++attempt) {
      platform::Event e;
      while (platform->pollEvent(e))
        if (e.kind == kind) return true;
      usleep(10000);
    }
    return false;
  }

  platform_test::TempDir dir;
  std::unique_ptr<platform::Platform> platform;

 private:
  static void remember(const char* name, std::optional<std::string>& into) {
    if (const char* v = std::getenv(name)) into = v;
  }
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  std::optional<std::string> videoDriver_, renderDriver_, bus_;
};

TEST_F(WindowEvents, ResizingTheWindowMovesTheScreenAreaAndTellsTheGame) {
  ASSERT_TRUE(waitFor(platform::Event::Kind::Resized)) << "the first size is announced like any resize";
  EXPECT_EQ(platform->screenWidth(), 576);
  EXPECT_EQ(platform->screenHeight(), 1024);
  struct Case {
    int windowWidth, windowHeight, screenWidth, screenHeight;
  };
  const Case cases[] = {
      {1280, 720, 720, 720},    // landscape: a square with bars beside it
      {1024, 1024, 1024, 1024},  // square
      {400, 1000, 400, 866},    // taller than the tallest phone: bars above and below
      {576, 1024, 576, 1024},    // and back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight));
    platform->resizeWindow(c.windowWidth, c.windowHeight);
    ASSERT_TRUE(waitFor(platform::Event::Kind::Resized));
    EXPECT_EQ(platform->screenWidth(), c.screenWidth);
    EXPECT_EQ(platform->screenHeight(), c.screenHeight);
  }
}

TEST_F(WindowEvents, ANotificationThatFallsDueWithoutAServiceIsLogged) {
  platform->notifications().schedule("Your gas tanks are full!", "Go fly", "data/sounds/none.caf", 0.0);
  platform::Event e;
  while (platform->pollEvent(e)) {
  }
  const auto& lines = platform::recentLogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Notification\tYour gas tanks are full!\tGo fly"), lines.end());
}

TEST_F(WindowEvents, ADialogIsAMessageBoxWhoseEscapeChoosesTheLastButton) {
  if (std::system("command -v xdotool >/dev/null && command -v xwininfo >/dev/null && command -v import >/dev/null") != 0)
    GTEST_SKIP() << "needs xdotool, xwininfo and ImageMagick's import";
  const std::filesystem::path shots = std::filesystem::path(AEROBOLT_BINARY_DIR) / "tests" / "online";
  std::filesystem::create_directories(shots);
  const std::string shot = (shots / "window_dialog.png").string();
  std::filesystem::remove(shot);
  // Waits for the message box, keeps a picture of the screen and presses a real Escape in it.
  const std::string answer =
      "for i in $(seq 200); do id=$(xwininfo -root -tree | awk '/\"Enjoying Aerobolt Tobbin/ {print $1; exit}'); "
      "if [ -n \"$id\" ]; then sleep 0.3; import -window root '" + shot + "'; "
      "xdotool windowfocus --sync $id key Escape; exit 0; fi; sleep 0.05; done; exit 1";
  int found = -1;
  std::thread answerer([&] { found = std::system(answer.c_str()); });
  int chosen = -1;
  platform->showDialog("Enjoying Aerobolt Tobbin?", "If so, please rate this version!",
                       {"Don't ask again", "Yes, rate it!", "Remind me later"}, [&](int a) { chosen = a; });
  answerer.join();
  EXPECT_EQ(found, 0) << "the message box never showed";
  EXPECT_EQ(chosen, -1) << "the answer comes at the delivery";
  EXPECT_FALSE(platform->pendingDialog()) << "the window answered it";
  platform->deliverCallbacks();
  EXPECT_EQ(chosen, 2);
  EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
