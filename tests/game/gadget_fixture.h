#pragma once
// A real headless engine over the built data, set up as boot sets up what the parts need
// (component classes, scheduler, sound, shader list), with two stand-in part classes for the
// kinds that other code provides: a hero and a horn with a button.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/collider2d.h"
#include "engine/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "entities/gadget.h"
#include "entities/gadgetfactory.h"
#include "entities/gadgetrecord.h"
#include "entities/gadgetstruct.h"
#include "frame/Screen.h"
#include "frame/core.h"
#include "frame/mthread.h"
#include "frame/sound.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "game_fixture.h"

namespace gadget_test {

// Answers as the hero does: never joins anything, has a round body.
class TestHero : public entities::CGadget {
 public:
  std::string getName() const override { return "CGadgetTobbin"; }
  void load(const nlohmann::json& record, const std::optional<std::string>& name) override {
    CGadget::load(record, name);
    engine::ComponentRegistry& registry = engine::Engine::instance().components();
    so = engine::SceneObject::create(name ? *name : record.value("name", ""));
    auto c = registry.make<frame::CCollider2D>("CCollider2D");
    c->setCircle(82.0f);
    c->setCategoryBits(playerCategory);
    collider = so->add(std::move(c));
    body = so->add(registry.make<engine::RigidBody>("RigidBody"));
    const engine::Vec2 p = entities::optionalVec2(record, "position").value_or(engine::Vec2{});
    so->setPosition({p.x, p.y, 0.0f});
    frame::core::spawnObject(so);
  }
};

// A structural part that hands welds over, with a button and a fixed step, as the horn.
class TestHorn : public entities::CGadgetStruct, public entities::GadgetDoUI, public entities::GadgetDoUpdateFixed {
 public:
  std::string getName() const override { return "CGadgetHorn"; }
  void doUI(float, float, float, int) override {}
  double currentFuel() const override { return 0.0; }
  void doUpdateFixed(double) override {}
};

class GadgetWorld : public game_test::HeadlessGame {
 protected:
  void SetUp() override {
    startEngine("gadgets");
    if (HasFatalFailure()) return;
    startFrame(false);
    frame::createSound(engine_->sound());
    enterScene();
    if (HasFatalFailure()) return;
    frame::Screen = frame::ScreenLimits{};
    frame::Screen.min = {-512.0f, -683.0f};
    frame::Screen.max = {512.0f, 683.0f};
    entities::registerGadgetClass("TestGadgetHero", [] { return std::make_unique<TestHero>(); });
    entities::registerGadgetClass("TestGadgetHorn", [] { return std::make_unique<TestHorn>(); });
  }
  void TearDown() override {
    frame::mthread().killAll();
    // Objects waiting for destruction go while the physics world still exists.
    if (engine_) engine_->scene().runDestructions(engine_->worldTime() + 1e9);
    stopGame();
  }

  engine::Engine& engine() { return *engine_; }

  void steps(int count) {
    for (int i = 0; i < count; ++i) engine_->physics().step(1.0f / 60.0f);
  }

  static bool logged(const std::string& line) {
    for (const auto& l : platform::recentLogLines())
      if (l == line) return true;
    return false;
  }
  static bool loggedStartingWith(const std::string& prefix) {
    for (const auto& l : platform::recentLogLines())
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

}  // namespace gadget_test
