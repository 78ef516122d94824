#pragma once
// A real headless engine over the built data with what the hero needs: component classes, the
// scheduler run once per frame, the shader list, the hero's part class and a sound player over
// a mixer that remembers what it played.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../engine/render_fakes.h"
#include "components/collider2d.h"
#include "engine/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/sound/SoundEnvironment.h"
#include "entities/hero.h"
#include "frame/core.h"
#include "frame/engineclasses.h"
#include "frame/mthread.h"
#include "frame/sound.h"
#include "platform/Platform.h"

namespace hero_test {

// A mixer that remembers the sample and volume of every play.
class RecordingAudio : public fakes::Audio {
 public:
  platform::SampleId loadSample(const std::string& path) override {
    auto [it, added] = ids.emplace(path, static_cast<platform::SampleId>(ids.size() + 1));
    return it->second;
  }
  platform::ChannelId play(platform::SampleId sample, float volume, bool) override {
    for (const auto& [path, id] : ids)
      if (id == sample) played.push_back({path, volume});
    return static_cast<platform::ChannelId>(played.size());
  }
  struct Play {
    std::string path;
    float volume;
  };
  std::map<std::string, platform::SampleId> ids;
  std::vector<Play> played;
};

class HeroWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    const std::filesystem::path save = std::filesystem::path(AEROBOLT_BINARY_DIR) / "tests" / "hero" / "save";
    std::filesystem::create_directories(save);
    platform::Config config;
    config.headless = true;
    config.dataDir = AEROBOLT_BINARY_DIR "/data";
    config.saveDir = save.string();
    config.seed = 1;
    platform_ = platform::createPlatform(config);
    ASSERT_TRUE(platform_);
    engine_ = std::make_unique<engine::Engine>(*platform_);
    engine::Engine& e = *engine_;
    frame::core::reset();
    frame::registerEngineClasses(e.components());
    frame::registerColliderClass(e.components());
    frame::createScheduler([&e] { return e.worldTime(); }, [&e] { return e.frameFraction(); });
    e.setFramePass([] { frame::mthread().update(); });
    sound_ = std::make_unique<engine::SoundEnvironment>(audio_);
    frame::createSound(*sound_);
    ASSERT_TRUE(frame::core::loadShaders("shaders/system.mtl"));
    frame::core::root()->enterScene();
    entities::registerHeroGadgets();
  }
  void TearDown() override {
    frame::mthread().killAll();
    if (engine_) frame::core::root()->leaveScene();
    frame::core::reset();
    frame::createScheduler([] { return 0.0; });
    engine_.reset();
    platform_.reset();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->runFrame();
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

  // A camera at a world point, made the active one, over a sky-coloured clear.
  void lookFrom(engine::Vec3 at) {
    engine::ObjectPtr object = engine::SceneObject::create("camera");
    object->setPosition(at);
    auto* camera = object->add(std::make_unique<engine::Camera>());
    frame::core::spawnObject(object);
    engine_->scene().setActiveCamera(camera);
    engine_->setClearColor(platform::Color{0.8f, 0.8f, 1.0f, 1.0f});
  }

  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<engine::Engine> engine_;
  RecordingAudio audio_;
  std::unique_ptr<engine::SoundEnvironment> sound_;
};

}  // namespace hero_test
