// A small world in the real headless engine, drawn with debug outlines: a weld that breaks
// under its load, a box that lands on a shelf and a ghost whose pre-solve lets it fall through.

#include <gtest/gtest.h>

#include <filesystem>

#include "frame/collider2d.h"
#include "engine/Engine.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Units.h"
#include "engine/render/Camera.h"
#include "frame/engineclasses.h"
#include "platform/Platform.h"
#include "game_fixture.h"

namespace {

namespace fs = std::filesystem;

class PhysicsScene : public game_test::HeadlessGame {
 protected:
  void SetUp() override {
    startEngine("physics_scene");
    if (HasFatalFailure()) return;
    platform_->renderer().setDrawing(true);  // the scene ends on a picture
    frame::registerEngineClasses(engine_->components());
    frame::registerColliderClass(engine_->components());
    engine_->scene().root()->enterScene();
    engine_->physics().setGravity({0.0f, -1.0f});
    engine_->setClearColor(platform::Color{0.8f, 0.8f, 1.0f, 1.0f});

    auto cameraObject = add("camera", {0, 0, 1600});
    engine_->scene().setActiveCamera(cameraObject->add(std::make_unique<engine::Camera>()));
  }
  void TearDown() override {
    joint_.reset();
    engine_.reset();
    platform_.reset();
  }

  engine::ObjectPtr add(const std::string& name, engine::Vec3 at) {
    engine::ObjectPtr o = engine::SceneObject::create(name);
    o->setPosition(at);
    engine_->scene().root()->addChild(o);
    return o;
  }
  // A box body with one collider; the collider is the game's, so handlers can be set.
  frame::CCollider2D* box(const engine::ObjectPtr& o, engine::Vec2 size, bool dynamic) {
    auto body = std::make_unique<engine::RigidBody>();
    body->setDynamic(dynamic);
    o->add(std::move(body));
    auto collider = std::make_unique<frame::CCollider2D>();
    collider->setBox(size);
    collider->setDensity(1.0f);
    frame::CCollider2D* c = o->add(std::move(collider));
    o->enterScene();
    return c;
  }

  std::unique_ptr<engine::Joint> joint_;
};

TEST_F(PhysicsScene, WeldBreaksGhostPassesBoxLands) {
  // A heavy box hangs from a fixed anchor by a weld too weak for its weight.
  auto anchor = add("anchor", {-300, 500, 0});
  box(anchor, {60, 60}, false);
  auto heavy = add("heavy", {-300, 400, 0});
  box(heavy, {140, 140}, true);
  // A shelf, a box that lands on it and a ghost that falls through it.
  auto shelf = add("shelf", {200, -200, 0});
  box(shelf, {500, 40}, false);
  auto lander = add("lander", {100, 200, 0});
  box(lander, {100, 100}, true);
  auto ghost = add("ghost", {300, 200, 0});
  box(ghost, {100, 100}, true)->preSolve = [](frame::CCollider2D&, const engine::ContactInfo&) { return false; };

  int breaks = 0, calls = 0;
  engine_->physics().jointBreakHook = [&](int broken) {
    breaks += broken;
    ++calls;
  };
  engine_->runFrame();  // bodies enter the world
  engine::JointDef weld;
  weld.kind = engine::JointKind::weld;
  weld.bodyA = anchor->get<engine::RigidBody>();
  weld.bodyB = heavy->get<engine::RigidBody>();
  weld.anchor = {-300, 450};
  // Half the load of its weight hanging straight down (loads count in kilonewtons).
  const float weight = heavy->get<engine::RigidBody>()->mass() * engine::kStandardGravity;
  weld.breakThreshold = 0.5f * weight / 1000.0f;
  joint_ = engine_->physics().createJoint(weld);

  engine_->setDebugDraw(true);
  // Long enough for the ghost to fall clear of the shelf from 200 under one g.
  for (int i = 0; i < 120; ++i) engine_->runFrame();
  const fs::path shot = fs::path(AEROBOLT_BINARY_DIR) / "tests" / "physics_scene.png";
  ASSERT_TRUE(platform_->renderer().saveScreenshot(shot.string()));

  EXPECT_EQ(calls, 1);
  EXPECT_EQ(breaks, 1);
  EXPECT_TRUE(joint_->isBroken());
  EXPECT_LT(heavy->worldPosition().y, 300.0f) << "the heavy box fell once its weld broke";
  // The lander rests on the shelf's top (-180) with its half height above it.
  EXPECT_NEAR(lander->worldPosition().y, -130.0f, 3.0f);
  EXPECT_LT(ghost->worldPosition().y, -300.0f) << "the ghost's pre-solve let it through";
}

}  // namespace
