/*
 * Base for tests that need a running platform: the suite picks SDL drivers that need neither
 * display nor sound hardware, then each test gets a platform of its own. A test may reset it and
 * start another over the same directories, which is how restarts are imitated.
 */
#pragma once
// A headless platform over a fresh data and save directory.

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "temp_dir.h"

namespace platform_test {

class HeadlessTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Has to be set before a platform initialises SDL; the final 1 replaces a value already in the
    // environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
  }
  void SetUp() override { platform = start(); }
  void TearDown() override { platform.reset(); }

  std::unique_ptr<platform::Platform> start(int width = 0, int height = 0, float pixelDensity = 0.0f) {
    platform::Config config;
    config.headless = true;
    config.dataDir = (dir.path() / "data").string();
    config.saveDir = (dir.path() / "save").string();
    config.windowWidth = width;
    config.windowHeight = height;
    config.pixelDensity = pixelDensity;
    config.seed = 7;
    // Without an existing data directory createPlatform returns null.
    std::filesystem::create_directories(config.dataDir);
    auto p = platform::createPlatform(config);
    EXPECT_NE(p, nullptr);
    return p;
  }
  std::filesystem::path data() const { return dir.path() / "data"; }

  TempDir dir;
  std::unique_ptr<platform::Platform> platform;
};

}  // namespace platform_test
