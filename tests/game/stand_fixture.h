#pragma once
// The craft test stand of the headless game: the real part classes, flight gravity, a flat
// ground and sound played into a recorder, on a 768 x 1024 screen. Each test loads its crafts.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/sound/SoundEnvironment.h"
#include "frame/CGameComponent.h"
#include "frame/Screen.h"
#include "app/flytest.h"
#include "frame/mthread.h"
#include "frame/sound.h"
#include "game_fixture.h"
#include "thrusters_fixture.h"

namespace stand_test {

class StandGame : public game_test::HeadlessGame {
 protected:
  // Starts the stand with its ground at groundY, the saved game under tests/<folder>/save.
  void startStand(const std::string& folder) {
    startEngine(folder);
    if (HasFatalFailure()) return;
    startFrame(false);
    frame::registerGameComponentClass(engine_->components());
    engine_->setFramePass([] { frame::mthread().update(); });
    sound_ = std::make_unique<engine::SoundEnvironment>(audio_);
    frame::createSound(*sound_);
    enterScene();
    if (HasFatalFailure()) return;
    frame::Screen = frame::ScreenLimits{};
    frame::Screen.width = 768;
    frame::Screen.height = 1024;
    frame::Screen.min = {-512.0f, -683.0f};
    frame::Screen.max = {512.0f, 683.0f};
    stand = &frame::flyTestStand();
    stand->setGround(groundY);
  }

  void TearDown() override {
    if (stand) stand->deleteVehicle();
    frame::mthread().killAll();
    if (engine_) engine_->scene().runDestructions(engine_->worldTime() + 1e9);
    stopGame();
    sound_.reset();
  }

  double heroY() const { return stand->tobbin->so->worldPosition().y; }

  // Far below every craft's lowest part: the crafts drop onto it and settle.
  static constexpr float groundY = -400.0f;
  thrusters_test::RecordingAudio audio_;
  std::unique_ptr<engine::SoundEnvironment> sound_;
  frame::CFlyTest* stand = nullptr;
};

}  // namespace stand_test
