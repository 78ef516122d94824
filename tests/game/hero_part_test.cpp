// The hero as a part of a craft, in the real headless engine: what his record can and cannot
// change, Doviro's look and voice, the ouch rules, the blink, the glance of his pupils and a
// craft that never holds him.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "frame/collider2d.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/AnimatedSprite.h"
#include "engine/render/Sprite.h"
#include "entities/gadgetfactory.h"
#include "entities/gadgettobbin.h"
#include "entities/vehicleowner.h"
#include "hero_fixture.h"
#include "state/gamestate.h"

namespace {

using entities::CGadgetTobbin;
using nlohmann::json;

// Loads the hero from a JSON record through the gadget factory and checks what he makes of it: his
// fixed shape and mass, the look and voice of the run's hero, and his cries, blinks and glances
// over time. Knocks are mostly fed straight into the collider's postSolve callback, and the cries
// are read back from the recording mixer, so loudness and timing can be set exactly. The record
// here asks for a size, density and category that differ from his own, which shows that they are
// not taken over. Tests that load several heroes destroy and reset each one and empty the mixer's
// list between cases.
json heroRecord(const std::string& name = "hero") {
  return {{"inherit", "CGadgetTobbin"}, {"class", "Tobbin"},       {"name", name},
          {"shader", "tobbin_right_body"}, {"size", {{"x", 500}, {"y", 500}}},
          {"density", 1},                {"category", 1},          {"position", {{"x", 100}, {"y", 50}}},
          {"rotation", 0.5}};
}

class HeroPart : public hero_test::HeroWorld {
 protected:
  void TearDown() override {
    hero_.reset();
    HeroWorld::TearDown();
  }
  // hero_ owns the part; the reference given back is good until hero_ is reset or the next load
  // replaces it. Without a run he is built as a part that has no owner.
  CGadgetTobbin& load(const json& record = heroRecord(), const entities::RunLink* run = nullptr) {
    hero_ = entities::gadgetfactory_Create(record, std::nullopt, run);
    return dynamic_cast<CGadgetTobbin&>(*hero_);
  }
  // A post-solve of the hero's collider with the given normal impulse, as the step reports it.
  void hit(CGadgetTobbin& hero, float impulse) {
    engine::ContactInfo contact;
    contact.other = hero.collider;
    contact.normalImpulse = impulse;
    hero.collider->postSolve(*hero.collider, contact);
  }
  std::unique_ptr<entities::CGadget> hero_;
};

// Name, position and rotation come from the record. Size 500, density 1 and category 1 do not get
// through: he keeps a circle of radius 82, density 20 and category 64, and his sprite stays 180
// across.
TEST_F(HeroPart, TheRecordPlacesHimButNeverShapesHim) {
  CGadgetTobbin& hero = load();
  ASSERT_TRUE(hero.collider && hero.body && hero.sprite);
  EXPECT_EQ(hero.getName(), "CGadgetTobbin");
  EXPECT_TRUE(hero.collider->isCircle());
  EXPECT_FLOAT_EQ(hero.collider->radius(), 82.0f);
  EXPECT_FLOAT_EQ(hero.collider->density(), 20.0f);
  EXPECT_EQ(hero.collider->categoryBits(), entities::CGadget::playerCategory);
  EXPECT_EQ(hero.collider->maskBits(), 255);
  EXPECT_TRUE(hero.body->dynamic());
  EXPECT_FLOAT_EQ(hero.body->angularDamping(), 0.2f);
  EXPECT_FLOAT_EQ(hero.body->linearDamping(), 0.05f);
  EXPECT_EQ(hero.sprite->size, (engine::Vec2{180.0f, 180.0f}));
  EXPECT_EQ(hero.sprite->shader->name, "tobbin_right_body");
  EXPECT_FLOAT_EQ(hero.so->worldPosition().x, 100.0f);
  EXPECT_FLOAT_EQ(hero.so->worldPosition().y, 50.0f);
  EXPECT_FLOAT_EQ(hero.so->angle(), 0.5f);
  EXPECT_TRUE(hero.so->inScene());

  engine::SceneObject* head = frame::core::root()->findPath("hero/TobbinHead");
  ASSERT_NE(head, nullptr);
  ASSERT_NE(head->get<engine::AnimatedSprite>(), nullptr);
  for (const char* eye : {"eye1", "eye2"}) {
    engine::SceneObject* pupil = head->findPath(eye);
    ASSERT_NE(pupil, nullptr) << eye;
    EXPECT_EQ(pupil->get<engine::Sprite>()->shader->name, "tobbin_eye");
    EXPECT_EQ(pupil->get<engine::Sprite>()->size, (engine::Vec2{12.0f, 12.0f}));
  }
  EXPECT_EQ(hero.tobbinEye1.get(), head->findPath("eye1"));

  // Saving writes his own values, not those of the record he was loaded from. A record that has
  // passed through him once therefore carries size 180, density 20 and category 64.
  const json saved = hero.save();
  EXPECT_EQ(saved["inherit"], "CGadgetTobbin");
  EXPECT_EQ(saved["class"], "Tobbin");
  EXPECT_EQ(saved["name"], "hero");
  EXPECT_EQ(saved["shape"], "nil");
  EXPECT_EQ(saved["shader"], "tobbin_right_body");
  EXPECT_EQ(saved["size"], (json{{"x", 180}, {"y", 180}}));
  EXPECT_EQ(saved["density"], 20);
  EXPECT_EQ(saved["category"], 64);
  EXPECT_EQ(saved["maskbits"], 255);
  EXPECT_EQ(saved["rotation"], 0.5);
  EXPECT_FALSE(saved.contains("static"));
  // The size property tells the collider's diameter, 2 * 82 = 164, while the saved size is the 180
  // of the sprite.
  EXPECT_EQ(hero.getPropertyAsString("size"), "{x=164.00, y=164.00}");
  EXPECT_EQ(hero.getPropertyAsString("category"), "64");
  EXPECT_EQ(hero.getPropertyAsString("class"), "Tobbin");
}

TEST_F(HeroPart, TheHeroOfTheRunPicksLookAndVoice) {
  struct Case {
    int runHero;  // 0: a part built without an owner
    const char* shader;
    const char* effect;
  } cases[] = {{0, "tobbin_right_body", "tobbin_ouch"},
               {1, "tobbin_right_body", "tobbin_ouch"},
               {2, "doviro_right_body", "doviro_ouch"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runHero);
    const game_test::HeroRun run(c.runHero);
    // The run is declared inside the loop and hero_ is reset before the iteration ends, so no hero
    // outlives the run he was built with.
    CGadgetTobbin& hero = load(heroRecord(), c.runHero ? &run : nullptr);
    EXPECT_EQ(hero.sprite->shader->name, c.shader);
    EXPECT_EQ(hero.ouch()->ouchEffect, c.effect);
    frames(4);
    hit(hero, 2.0f);
    ASSERT_EQ(audio_.played.size(), 1u);
    // Tests that the path begins with this text. The rest of the file name is left open, so a cry
    // with another ending after the _0 passes too.
    EXPECT_EQ(audio_.played[0].path.rfind(std::string("data/sounds/fx_") + c.effect + "_0", 0), 0u)
        << audio_.played[0].path;
    audio_.played.clear();
    hero.destroy();
    hero_.reset();
  }
}

TEST_F(HeroPart, OuchRulesOfLoudnessSpacingAndCount) {
  const auto loud = [](double impulse) { return static_cast<float>(1.0 - std::exp(-1.5 * impulse)); };
  struct Hit {
    // Frames run before this hit, at 60 a second: 2 are 0.033 s and fall inside the pause after a
    // cry, 4 are 0.067 s and fall outside it.
    int framesBefore;
    float impulse;
  };
  struct Case {
    const char* what;
    std::vector<Hit> hits;
    std::vector<float> volumes;
  } cases[] = {
      {"a light knock is silent (0.26)", {{4, 0.2f}}, {}},
      {"just below the threshold", {{4, 0.28f}}, {}},
      {"just above the threshold", {{4, 0.3f}}, {loud(0.3)}},
      {"a hard hit", {{4, 1.0f}}, {loud(1.0)}},
      {"two hits 0.03 s apart are one", {{4, 1.0f}, {2, 2.0f}}, {loud(1.0)}},
      {"two hits 0.07 s apart are two", {{4, 1.0f}, {4, 2.0f}}, {loud(1.0), loud(2.0)}},
      {"a silent hit does not hold the next one off", {{4, 0.1f}, {1, 1.0f}}, {loud(1.0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGadgetTobbin& hero = load();
    for (const Hit& h : c.hits) {
      frames(h.framesBefore);
      hit(hero, h.impulse);
    }
    ASSERT_EQ(audio_.played.size(), c.volumes.size());
    for (std::size_t i = 0; i < c.volumes.size(); ++i) EXPECT_NEAR(audio_.played[i].volume, c.volumes[i], 1e-5f);
    // The mixer lives as long as the test, so the plays of one case would otherwise be counted in
    // the next.
    audio_.played.clear();
    hero.destroy();
    hero_.reset();
  }
}

// Impulse 3 gives a volume of 0.99 and the hits come 4 frames apart, so neither loudness nor
// spacing silences any of them. What stops the last 9 of the 30 is the count, which also stays at
// 21 and does not go on rising.
TEST_F(HeroPart, HeSaysOuchAtMostTwentyOneTimes) {
  CGadgetTobbin& hero = load();
  for (int i = 0; i < 30; ++i) {
    frames(4);
    hit(hero, 3.0f);
  }
  EXPECT_EQ(audio_.played.size(), 21u);
  EXPECT_EQ(hero.ouch()->ouchCount, 21);
}

TEST_F(HeroPart, ADestroyedHeroIsSilentAndGoes) {
  CGadgetTobbin& hero = load();
  // Held so that the object can still be asked whether it is destroyed after it has left the
  // scene.
  engine::ObjectPtr so = hero.so;
  frame::CCollider2D* collider = hero.collider;
  hero.destroy();
  EXPECT_TRUE(hero.remove);
  // The callback and both eye tasks must be gone at once, before another frame runs, so that no
  // late contact or wake-up reaches a destroyed hero. The scene object itself goes with the next
  // frame.
  EXPECT_FALSE(collider->postSolve);
  EXPECT_TRUE(hero.eyesThread.expired());
  EXPECT_TRUE(hero.eyeLookThread.expired());
  frames(1);
  EXPECT_TRUE(so->destroyed());
  EXPECT_EQ(frame::core::root()->findPath("hero"), nullptr);
}

TEST_F(HeroPart, TheBlinkPlaysOnceFromTimeZeroAndComesBack) {
  load();
  auto* blink = frame::core::root()->findPath("hero/TobbinHead")->get<engine::AnimatedSprite>();
  ASSERT_NE(blink, nullptr);
  EXPECT_TRUE(blink->playing);
  EXPECT_FLOAT_EQ(blink->time, 0.0f);
  const float length = blink->duration();
  EXPECT_NEAR(length, 0.31f, 1e-4f);
  seconds(0.4);
  EXPECT_FALSE(blink->playing) << "a blink plays once";
  EXPECT_FLOAT_EQ(blink->time, length);
  // Within ten seconds the blink task starts it again from its start.
  int restarts = 0;
  // The blink has just been seen at rest, so the first change to playing counts as a restart. A
  // frame lasts about 0.017 s, which is why the time must still be below 0.02 when the change is
  // noticed.
  bool wasPlaying = false;
  for (int i = 0; i < 11 * 60; ++i) {
    frames(1);
    if (blink->playing && !wasPlaying) {
      ++restarts;
      EXPECT_LT(blink->time, 0.02f);
    }
    wasPlaying = blink->playing;
  }
  EXPECT_GE(restarts, 1);
}

// The target is a world point, but the pupils move in the head's own axes. For a hero turned a
// quarter to the left, world right is his local down, so eye 1 goes to (0, -16) instead of (16,
// 0). Eye 2 reaches 10, checked as a distance because that does not depend on the rotation.
TEST_F(HeroPart, AGlanceHoldsASecondThenEasesBackWithinHalfASecond) {
  struct Case {
    float rotation;
    engine::Vec3 eye1Held;  // local position of eye 1 while the stare holds
  } cases[] = {{0.0f, {16.0f, 0.0f, 0.0f}}, {std::numbers::pi_v<float> / 2.0f, {0.0f, -16.0f, 0.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    json record = heroRecord();
    record["rotation"] = c.rotation;
    record["position"] = {{"x", 0}, {"y", 0}};
    CGadgetTobbin& hero = load(record);
    frames(2);
    hero.eyesLookAt({5000.0f, 0.0f, 0.0f});
    EXPECT_DOUBLE_EQ(hero.eyeStare, 1.0);
    const engine::Vec3 at = hero.tobbinEye1->position();
    EXPECT_NEAR(at.x, c.eye1Held.x, 0.05f);
    EXPECT_NEAR(at.y, c.eye1Held.y, 0.05f);
    const engine::Vec3 eye2 = hero.tobbinEye2->position();
    EXPECT_NEAR(std::hypot(eye2.x, eye2.y), 10.0f, 0.01f);
    seconds(0.95);
    EXPECT_NEAR(hero.tobbinEye1->position().x, c.eye1Held.x, 0.05f) << "held for a second";
    EXPECT_NEAR(hero.tobbinEye1->position().y, c.eye1Held.y, 0.05f);
    // 1.55 s after the glance the second of holding and the half second of easing are both over,
    // so the stare must be exactly 0.
    seconds(0.6);
    EXPECT_DOUBLE_EQ(hero.eyeStare, 0.0);
    EXPECT_NEAR(hero.tobbinEye1->position().x, 0.0f, 1e-4f) << "back at rest";
    EXPECT_NEAR(hero.tobbinEye1->position().y, 0.0f, 1e-4f);
    hero.destroy();
    hero_.reset();
  }
}

TEST_F(HeroPart, NoPartOfTheCraftHoldsHim) {
  entities::VehicleOwner craft;
  craft.editorVehicleDoLoad("test_hero_craft");
  ASSERT_EQ(craft.gadgets.size(), 4u);
  ASSERT_NE(craft.tobbin, nullptr);
  EXPECT_EQ(craft.tobbin->getSceneObject()->name(), "m_hero");
  // Only the two planks are joined: the plank (smaller name) and the box (larger) both meet him.
  EXPECT_EQ(craft.vehicleJoints.size(), 1u);
  // With no weld and no shared collision group he is free to move against the craft and to collide
  // with it, which the landing below depends on.
  EXPECT_EQ(craft.tobbin->collider->groupIndex(), 0);
  EXPECT_EQ(craft.tobbin->weldCount, 0);

  // With gravity the planks fall together and he drops onto them from above at 1500 units/s,
  // crying out (the light planks give way under him: the blow is about 1300 units/s).
  engine_->physics().setGravity({0.0f, -1.0f});
  craft.tobbin->body->setTransform({120.0f, 400.0f}, 0.0f);
  // At this speed he covers 750 units in the half second, more than the 400 he starts at, so the
  // landing falls within the time waited.
  craft.tobbin->body->setVelocity({0.0f, -1500.0f});
  seconds(0.5);
  EXPECT_FALSE(audio_.played.empty()) << "a hard landing on the craft makes him cry";
  craft.deleteVehicle();
  frames(1);
  EXPECT_EQ(frame::core::root()->findPath("m_hero"), nullptr);
}

TEST_F(HeroPart, PictureOfTheHeroPart) {
  platform_->renderer().setDrawing(true);
  json record = heroRecord();
  record["position"] = {{"x", 0}, {"y", 0}};
  record["rotation"] = 0.3;
  CGadgetTobbin& hero = load(record);
  lookFrom({0.0f, 0.0f, 400.0f});
  // The opening blink lasts 0.31 s, so the eyes are open again when the picture is taken.
  seconds(0.5);
  hero.eyesLookAt({300.0f, -300.0f, 0.0f});
  frames(1);
  const std::filesystem::path shot = std::filesystem::path(AEROBOLT_BINARY_DIR) / "tests" / "hero_part.png";
  ASSERT_TRUE(platform_->renderer().saveScreenshot(shot.string()));
}

}  // namespace
