#pragma once
// The headless engine the part tests run on: a platform over the built data saving into a
// folder of the test's own, the engine, and the frame layer as boot sets it up for parts
// (component classes, the scheduler on world time, the shader list, the scene entered).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "frame/collider2d.h"
#include "engine/Engine.h"
#include "frame/core.h"
#include "frame/engineclasses.h"
#include "entities/runlink.h"
#include "frame/mthread.h"
#include "platform/Platform.h"

namespace game_test {

class HeadlessGame : public ::testing::Test {
 protected:
  // The platform and engine, saving into tests/<folder>/save of the build tree; seeded when a
  // seed is given.
  void startEngine(const std::string& folder, std::optional<std::uint64_t> seed = std::nullopt) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    const std::filesystem::path save = std::filesystem::path(AEROBOLT_BINARY_DIR) / "tests" / folder / "save";
    std::filesystem::create_directories(save);
    platform::Config config;
    config.headless = true;
    config.dataDir = AEROBOLT_BINARY_DIR "/data";
    config.saveDir = save.string();
    if (seed) config.seed = *seed;
    platform_ = platform::createPlatform(config);
    ASSERT_TRUE(platform_);
    engine_ = std::make_unique<engine::Engine>(*platform_);
  }

  // The component classes and a fresh scheduler on world time; with perFrame, the scheduler
  // also knows the frame fraction and runs in every frame's pass, as in the game.
  void startFrame(bool perFrame) {
    engine::Engine& e = *engine_;
    frame::core::reset();
    frame::registerEngineClasses(e.components());
    frame::registerColliderClass(e.components());
    if (perFrame) {
      frame::createScheduler([&e] { return e.worldTime(); }, [&e] { return e.frameFraction(); });
      e.setFramePass([] { frame::mthread().update(); });
    } else {
      frame::createScheduler([&e] { return e.worldTime(); });
    }
  }

  // The shader list, then the scene entered: the last step of the set-up.
  void enterScene() {
    ASSERT_TRUE(frame::core::loadShaders("shaders/system.mtl"));
    frame::core::root()->enterScene();
  }

  // Ends the tasks, leaves the scene and drops the engine and platform.
  void stopGame() {
    frame::mthread().killAll();
    if (engine_) frame::core::root()->leaveScene();
    frame::core::reset();
    frame::createScheduler([] { return 0.0; });
    engine_.reset();
    platform_.reset();
  }

  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<engine::Engine> engine_;
};

// The run a part is built for, flown by the given hero; the rest as the defaults.
class HeroRun : public entities::RunLink {
 public:
  explicit HeroRun(int hero) : hero_(hero) {}
  int runHero() const override { return hero_; }

 private:
  int hero_;
};

}  // namespace game_test
