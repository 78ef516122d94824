#pragma once
// A real headless engine over the built data with what the hero needs: component classes, the
// scheduler run once per frame, the shader list, the hero's part class and a sound player over
// a mixer that remembers what it played.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../engine/render_fakes.h"
#include "frame/collider2d.h"
#include "engine/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/sound/SoundEnvironment.h"
#include "entities/hero.h"
#include "frame/core.h"
#include "frame/mthread.h"
#include "frame/sound.h"
#include "platform/Platform.h"
#include "game_fixture.h"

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

class HeroWorld : public game_test::HeadlessGame {
 protected:
  void SetUp() override {
    startEngine("hero", 1);
    if (HasFatalFailure()) return;
    startFrame(true);
    sound_ = std::make_unique<engine::SoundEnvironment>(audio_);
    frame::createSound(*sound_);
    enterScene();
    if (HasFatalFailure()) return;
    entities::registerHeroGadgets();
  }
  void TearDown() override { stopGame(); }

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

  RecordingAudio audio_;
  std::unique_ptr<engine::SoundEnvironment> sound_;
};

}  // namespace hero_test
