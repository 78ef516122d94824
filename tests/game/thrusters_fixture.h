#pragma once
// A real headless engine over the built data for the thruster parts: component classes, the
// scheduler run once per frame, the shader list, the thruster classes, a sound player over a
// mixer that remembers its plays, loops and stops, and a driver that calls the parts' fixed
// step and button drawing each frame as the game controller does in flight.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../engine/render_fakes.h"
#include "frame/collider2d.h"
#include "engine/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/sound/SoundEnvironment.h"
#include "entities/gadget.h"
#include "entities/gadgetfactory.h"
#include "entities/thrusters.h"
#include "frame/core.h"
#include "frame/mthread.h"
#include "frame/sound.h"
#include "frame/table.h"
#include "platform/Platform.h"
#include "state/gamestate.h"
#include "game_fixture.h"

namespace thrusters_test {

// A mixer that remembers every play, which channels loop, their volumes and stops.
class RecordingAudio : public fakes::Audio {
 public:
  struct Play {
    std::string path;
    float volume;
    bool loop;
    bool stopped = false;
  };
  platform::SampleId loadSample(const std::string& path) override {
    auto [it, added] = ids.emplace(path, static_cast<platform::SampleId>(ids.size() + 1));
    return it->second;
  }
  platform::ChannelId play(platform::SampleId sample, float volume, bool loop) override {
    std::string path;
    for (const auto& [p, id] : ids)
      if (id == sample) path = p;
    plays.push_back({path, volume, loop});
    return static_cast<platform::ChannelId>(plays.size() - 1);
  }
  void setChannelVolume(platform::ChannelId channel, float volume) override { at(channel).volume = volume; }
  void stop(platform::ChannelId channel) override { at(channel).stopped = true; }
  // Loops play until stopped; single plays count as over at once.
  bool isPlaying(platform::ChannelId channel) const override {
    return channel >= 0 && channel < static_cast<int>(plays.size()) && plays[channel].loop && !plays[channel].stopped;
  }
  Play& at(platform::ChannelId channel) { return plays.at(static_cast<std::size_t>(channel)); }

  // How often a sample was started.
  int count(const std::string& path) const {
    int n = 0;
    for (const Play& p : plays) n += p.path == path;
    return n;
  }
  // The loops of that sample that still play.
  int playingLoops(const std::string& path) const {
    int n = 0;
    for (const Play& p : plays) n += p.path == path && p.loop && !p.stopped;
    return n;
  }
  std::map<std::string, platform::SampleId> ids;
  std::vector<Play> plays;
};

// Calls the parts' fixed step before each physics step, their animation after the frame's
// tasks and their buttons in the GUI pass, as the controller does for the craft's lists.
class PartDriver : public engine::Component {
 public:
  void onUpdateFixed() override {
    for (entities::CGadget* part : parts)
      if (auto* op = part->doUpdateFixedOperation()) op->doUpdateFixed(engine::Engine::instance().fixedStep());
  }
  void onLateUpdate() override {
    for (entities::CGadget* part : parts)
      if (auto* op = part->doUIOperation()) op->animate(engine::Engine::instance().frameLength());
  }
  void onRenderGUI() override {
    int index = 0;
    for (entities::CGadget* part : parts)
      if (auto* op = part->doUIOperation()) op->doUI(part->buttonX, part->buttonY, part->buttonSize, index++);
  }
  std::vector<entities::CGadget*> parts;
};

class ThrusterWorld : public game_test::HeadlessGame {
 protected:
  static constexpr const char* key = "space";

  void SetUp() override {
    startEngine("thrusters", 1);
    if (HasFatalFailure()) return;
    startFrame(true);
    sound_ = std::make_unique<engine::SoundEnvironment>(audio_);
    frame::createSound(*sound_);
    enterScene();
    if (HasFatalFailure()) return;
    entities::registerThrusterGadgets();
    state::gamestate().set("state", frame::Value("flight"));
    state::gamestate().set("oxygen", frame::Value(1.0));

    engine::ObjectPtr object = engine::SceneObject::create("driver");
    driver_ = object->add(std::make_unique<PartDriver>());
    frame::core::spawnObject(object);
  }
  void TearDown() override {
    for (auto& part : parts_) {
      part->destroy();
      if (part->so) frame::core::destroy(part->so);
    }
    parts_.clear();
    state::gamestate().set("state", frame::Value());
    state::gamestate().set("oxygen", frame::Value());
    state::gamestate().set("gpcontroller", frame::Value());
    stopGame();
  }

  // Builds a part from its record for the run of link (none: the defaults), driven each frame
  // and fired by the key.
  template <typename T>
  T& make(const nlohmann::json& record, const entities::RunLink* link = nullptr) {
    parts_.push_back(entities::gadgetfactory_Create(record, std::nullopt, link));
    entities::CGadget& part = *parts_.back();
    part.buttonHardware = key;
    part.buttonX = 300.0f;
    part.buttonY = 400.0f;
    part.buttonSize = 120.0f;
    driver_->parts.push_back(&part);
    return dynamic_cast<T&>(part);
  }
  // Destroys a part as the craft does: its own release, then its object, which is gone after
  // the frame run here, so that the next part meets nothing where it stood.
  void remove(entities::CGadget& part) {
    std::erase(driver_->parts, &part);
    part.destroy();
    frame::core::destroy(part.so);
    std::erase_if(parts_, [&](const auto& p) { return p.get() == &part; });
    frames(1);
  }

  // The key goes down or up at the next frame.
  void press(bool down) {
    platform::Event e;
    e.kind = down ? platform::Event::Kind::KeyDown : platform::Event::Kind::KeyUp;
    e.name = key;
    platform_->pushEvent(e);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->runFrame();
  }
  // Frames until pred holds, at most limit; the number run.
  template <typename Pred>
  int framesUntil(Pred pred, int limit) {
    int n = 0;
    while (!pred() && n < limit) {
      engine_->runFrame();
      ++n;
    }
    return n;
  }

  static std::string sample(const char* name) { return std::string("data/sounds/") + name; }

  RecordingAudio audio_;
  std::unique_ptr<engine::SoundEnvironment> sound_;
  PartDriver* driver_ = nullptr;
  std::vector<std::unique_ptr<entities::CGadget>> parts_;
};

}  // namespace thrusters_test
