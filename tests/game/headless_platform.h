#pragma once
// The one way the game's tests make a platform: headless, over the built data, saving into a
// folder of the test's own under tests/ of the build tree. Both fixtures start here: the
// booted game (booted_fixture.h) and the test stand (game_fixture.h).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/gui/Gui.h"
#include "platform/Platform.h"

namespace game_test {

// The folder tests/<folder> of the build tree, emptied first when fresh.
inline std::filesystem::path saveFolder(const std::filesystem::path& folder, bool fresh) {
  const std::filesystem::path save = std::filesystem::path(AEROBOLT_BINARY_DIR) / "tests" / folder;
  if (fresh) std::filesystem::remove_all(save);
  std::filesystem::create_directories(save);
  return save;
}

// The headless drivers and a config saving into save; the caller adds what its test needs.
inline platform::Config headlessConfig(const std::filesystem::path& save) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  platform::Config config;
  config.headless = true;
  config.dataDir = AEROBOLT_BINARY_DIR "/data";
  config.saveDir = save.string();
  return config;
}

// The platform for config; drawing is off unless the test looks at pictures (tests that read
// state draw nothing).
inline std::unique_ptr<platform::Platform> headlessPlatform(const platform::Config& config, bool drawing) {
  std::unique_ptr<platform::Platform> made = platform::createPlatform(config);
  if (made) made->renderer().setDrawing(drawing);
  return made;
}

// Touch 1 in the given phase at the GUI point, as the platform delivers it.
inline void pushTouch(platform::Platform& platform, const engine::Gui& gui, platform::TouchPhase phase,
                      engine::Vec2 at) {
  const engine::Vec2 screen = gui.guiToScreen(at);
  platform::Event e;
  e.kind = platform::Event::Kind::Touch;
  e.touchId = 1;
  e.phase = phase;
  e.x = screen.x;
  e.y = screen.y;
  platform.pushEvent(e);
}

}  // namespace game_test
