#pragma once
// The test stand: the headless engine with its physics that the tests of parts and crafts run
// on, without the whole game: a platform over the built data saving into a folder of the
// test's own, the engine, and the frame layer as boot sets it up for parts (component classes,
// the scheduler on world time, the shader list, the scene entered). It draws nothing: a test
// that looks at a picture turns drawing on. The game's flows run on the booted game
// (booted_fixture.h).

#include <gtest/gtest.h>

#include <cstdint>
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
#include "headless_platform.h"

namespace game_test {

class HeadlessGame : public ::testing::Test {
 protected:
  // The platform and engine, saving into tests/<folder>/save of the build tree; seeded when a
  // seed is given.
  void startEngine(const std::string& folder, std::optional<std::uint64_t> seed = std::nullopt) {
    platform::Config config = headlessConfig(saveFolder(std::filesystem::path(folder) / "save", false));
    if (seed) config.seed = *seed;
    platform_ = headlessPlatform(config, false);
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
