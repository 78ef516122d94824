// The hero figures of the main menu, in the real headless engine: where they stand, which one
// comes alive, the padlock of a locked hero, the blink, the glances and the head's bob, and a
// picture of both.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/render/AnimatedSprite.h"
#include "engine/render/Sprite.h"
#include "entities/herofigure.h"
#include "frame/table.h"
#include "hero_fixture.h"
#include "state/savedgame.h"

namespace {

using entities::HeroFigures;

// Builds the pair of menu figures in a headless engine and checks it from two sides: the fields of
// HeroFigures, and the scene objects found by path from the root. make stands the pair up and
// keeps it in figures_, where the next make replaces it. Tests that loop over cases destroy the
// figures and run one frame before making the next pair, because the object names repeat and a
// lookup must not meet the old ones. TearDown lets go of the figures while the engine still runs.
class MenuFigures : public hero_test::HeroWorld {
 protected:
  void TearDown() override {
    figures_.reset();
    HeroWorld::TearDown();
  }
  HeroFigures& make(int selectedHero, bool doviroLocked, float y = 120.0f) {
    figures_ = std::make_unique<HeroFigures>();
    figures_->createMenuFigures(y, selectedHero, false, doviroLocked);
    return *figures_;
  }
  // Gives null when no object stands at the path, which the tests use to show that something is
  // absent or gone.
  static engine::SceneObject* at(const std::string& path) { return frame::core::root()->findPath(path); }
  std::unique_ptr<HeroFigures> figures_;
};

// Doviro stands 1600 to the right of Tobbin in both cases, and the selection only shifts the pair:
// with 1 selected they stand at 0 and 1600, with 2 at -1600 and 0. The order in selectableHeros
// stays Tobbin first, whoever is selected.
TEST_F(MenuFigures, TheSelectedHeroStandsInTheMiddleAndTheOther1600Aside) {
  struct Case {
    int selected;
    float tobbinX, doviroX;
  } cases[] = {{1, 0.0f, 1600.0f}, {2, -1600.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    HeroFigures& figures = make(c.selected, false, 120.0f);
    ASSERT_EQ(figures.selectableHeros.size(), 2u);
    EXPECT_EQ(figures.selectableHeros[0]->name(), "Hero_tobbin");
    EXPECT_EQ(figures.selectableHeros[1]->name(), "Hero_doviro");
    EXPECT_EQ(figures.selectableHeros[0]->worldPosition(), (engine::Vec3{c.tobbinX, 120.0f, 0.0f}));
    EXPECT_EQ(figures.selectableHeros[1]->worldPosition(), (engine::Vec3{c.doviroX, 120.0f, 0.0f}));
    for (const char* name : {"tobbin", "doviro"}) {
      const std::string body = std::string("Hero_") + name;
      ASSERT_NE(at(body), nullptr) << name;
      EXPECT_EQ(at(body)->get<engine::Sprite>()->shader->name, std::string(name) + "_right_body");
      EXPECT_EQ(at(body)->get<engine::Sprite>()->size, (engine::Vec2{512.0f, 512.0f}));
      for (const char* eye : {"eye1", "eye2"}) {
        engine::SceneObject* pupil = at(body + "/" + name + "Head/" + eye);
        ASSERT_NE(pupil, nullptr) << body << " " << eye;
        EXPECT_EQ(pupil->get<engine::Sprite>()->size, (engine::Vec2{32.0f, 32.0f}));
      }
    }
    // The objects leave the scene with the next frame, so the lookups wait for it. The remove flag
    // is set on the figures as well.
    figures.destroyFigures();
    frames(1);
    EXPECT_EQ(at("Hero_tobbin"), nullptr);
    EXPECT_EQ(at("Hero_doviro"), nullptr);
    EXPECT_TRUE(figures.remove);
  }
}

// The tobbinHead and tobbinEye fields hold the live head and its pupils, whichever hero that is.
// With 2 selected and unlocked they point into Hero_doviro; with 2 selected but locked they fall
// back to Hero_tobbin, although Doviro stands in the middle.
TEST_F(MenuFigures, DoviroComesAliveOnlyWhenSelectedAndUnlocked) {
  struct Case {
    int selected;
    bool doviroLocked;
    const char* liveHead;
  } cases[] = {{1, false, "Hero_tobbin/tobbinHead"},
               {1, true, "Hero_tobbin/tobbinHead"},
               {2, false, "Hero_doviro/doviroHead"},
               {2, true, "Hero_tobbin/tobbinHead"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.liveHead + std::to_string(c.selected) + (c.doviroLocked ? " locked" : ""));
    HeroFigures& figures = make(c.selected, c.doviroLocked);
    EXPECT_EQ(figures.tobbinHead.get(), at(c.liveHead));
    EXPECT_EQ(figures.tobbinEye1.get(), at(std::string(c.liveHead) + "/eye1"));
    EXPECT_EQ(figures.tobbinEye2.get(), at(std::string(c.liveHead) + "/eye2"));
    // liveHero must make the same choice as the figures, so it is compared with the hero named in
    // the expected path.
    EXPECT_EQ(entities::liveHero(c.selected, c.doviroLocked) == entities::doviroHero,
              std::string(c.liveHead).find("doviro") != std::string::npos);
    figures.destroyFigures();
    frames(1);
  }
}

// Padlock and badge are children of the locked figure, so their positions are offsets from its
// middle and they move along with it. Tobbin carries neither in both cases.
TEST_F(MenuFigures, TheLockedHeroWearsPadlockAndBadge) {
  for (bool locked : {true, false}) {
    SCOPED_TRACE(locked);
    make(2, locked);
    engine::SceneObject* lock = at("Hero_doviro/lock");
    engine::SceneObject* badge = at("Hero_doviro/button");
    EXPECT_EQ(at("Hero_tobbin/lock"), nullptr);
    EXPECT_EQ(at("Hero_tobbin/button"), nullptr);
    if (!locked) {
      EXPECT_EQ(lock, nullptr);
      EXPECT_EQ(badge, nullptr);
    } else {
      ASSERT_TRUE(lock && badge);
      EXPECT_EQ(lock->position(), (engine::Vec3{260.0f, -160.0f, 0.0f}));
      EXPECT_EQ(lock->get<engine::Sprite>()->shader->name, "padlock");
      EXPECT_EQ(lock->get<engine::Sprite>()->size, (engine::Vec2{256.0f, 256.0f}));
      EXPECT_EQ(badge->position(), (engine::Vec3{-40.0f, -210.0f, 0.0f}));
      EXPECT_EQ(badge->get<engine::Sprite>()->shader->name, "redbuttonunlock");
      EXPECT_EQ(badge->get<engine::Sprite>()->size, (engine::Vec2{468.0f, 126.0f}));
    }
    figures_->destroyFigures();
    frames(1);
  }
}

// The list is ordered by hero: the first entry is Tobbin's lock, the second Doviro's. Setting an
// empty value afterwards takes the list away, and the same question about Doviro then turns from
// true to false.
TEST_F(MenuFigures, TheSavedGameSaysWhoIsLocked) {
  frame::TablePtr locks = frame::newTable();
  locks->append(false);
  locks->append(true);
  state::savedgame().set("heroLocked", locks);
  EXPECT_FALSE(entities::isHeroLocked(entities::tobbinHero));
  EXPECT_TRUE(entities::isHeroLocked(entities::doviroHero));
  state::savedgame().set("heroLocked", frame::Value());
  EXPECT_FALSE(entities::isHeroLocked(entities::doviroHero)) << "a missing list locks nobody";
}

// Both heads start their blink when the figures are made, the one that is not live too. Half a
// second is 30 frames, longer than the blink, so by then it has stopped by itself.
TEST_F(MenuFigures, TheBlinkPlaysOnceFromTimeZero) {
  make(1, false);
  for (const char* head : {"Hero_tobbin/tobbinHead", "Hero_doviro/doviroHead"}) {
    auto* blink = at(head)->get<engine::AnimatedSprite>();
    ASSERT_NE(blink, nullptr) << head;
    EXPECT_TRUE(blink->playing) << head;
    EXPECT_FLOAT_EQ(blink->time, 0.0f) << head;
  }
  auto* blink = figures_->tobbinHead->get<engine::AnimatedSprite>();
  seconds(0.5);
  EXPECT_FALSE(blink->playing);
  EXPECT_FLOAT_EQ(blink->time, blink->duration()) << "it rests on its last frame";
}

// The sideways swing runs at half the rate of the vertical one: x stays within -4 and 4, y between
// 9 and 23. At phase 0 the head is at (0, 23), at phase pi at (4, 9). One sideways period takes
// 12/13 s, so the 120 frames, 2 s, cover it twice.
TEST_F(MenuFigures, TheHeadBobsInASmallFigureOfEight) {
  HeroFigures& figures = make(1, false);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (int i = 0; i < 120; ++i) {
    frames(1);
    // Called after the frame, so that the head is placed for the same world time the expected
    // phase is computed from.
    figures.headUpdate();
    const double phase = 130.0 / 30.0 * std::numbers::pi * engine_->worldTime();
    const engine::Vec3 p = figures.tobbinHead->position();
    EXPECT_NEAR(p.x, 4.0 * std::sin(phase / 2.0), 1e-3);
    EXPECT_NEAR(p.y, 16.0 + 7.0 * std::cos(phase), 1e-3);
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  // The full spans are 8 and 14. The limits lie a little lower because the frames need not fall
  // exactly on the turning points.
  EXPECT_GT(maxX - minX, 7.0f);
  EXPECT_GT(maxY - minY, 13.0f);
}

TEST_F(MenuFigures, AGlanceComesAboutOnceIn250FramesAndHoldsTwoAndAHalfSeconds) {
  HeroFigures& figures = make(1, false);
  // Drawn frame by frame from the engine's seeded source; a glance restarts the blink.
  auto* blink = figures.tobbinHead->get<engine::AnimatedSprite>();
  int glances = 0;
  constexpr int kFrames = 25000;
  for (int i = 0; i < kFrames; ++i) {
    // A marker: a glance sets the time back to 0, so a 0 after headUpdate can only come from this
    // call. No frame runs in the loop, so the animation cannot move the time itself.
    blink->time = 1.0f;
    figures.headUpdate();
    if (blink->time == 0.0f) {
      ++glances;
      ASSERT_TRUE(figures.lastLookPoint);
      EXPECT_NEAR(std::hypot(figures.lastLookPoint->x, figures.lastLookPoint->y), 500.0f, 0.01f);
      EXPECT_DOUBLE_EQ(figures.eyeStare, 1.0);
    }
  }
  // 25000 draws at one in 250 give about 100 glances. Between 50 and 200 are accepted, since the
  // count is a matter of chance.
  EXPECT_GT(glances, kFrames / 250 / 2);
  EXPECT_LT(glances, kFrames / 250 * 2);

  // One glance, watched without further ones: full stare at once, held 2.5 s, then fading at
  // 0.6 a second and back at rest.
  figures.eyesLookAt({0.0f, 5000.0f, 0.0f});
  EXPECT_DOUBLE_EQ(figures.eyeStare, 1.0);
  EXPECT_NEAR(figures.tobbinEye1->position().y, 65.0f, 0.5f);
  EXPECT_NEAR(figures.tobbinEye2->position().y, 40.0f, 0.5f);
  seconds(2.4);
  EXPECT_DOUBLE_EQ(figures.eyeStare, 1.0);
  // 3.5 s after the glance, 1 s of fading is over: 1.0 - 0.6 = 0.4.
  seconds(1.1);
  EXPECT_NEAR(figures.eyeStare, 1.0 - 0.6 * 1.0, 0.05);
  // A full fade takes 1 / 0.6, about 1.67 s, so it ends some 4.2 s after the glance. At 5 s the
  // stare must rest at exactly 0 and not run below it.
  seconds(1.5);
  EXPECT_DOUBLE_EQ(figures.eyeStare, 0.0);
  EXPECT_NEAR(figures.tobbinEye1->position().y, 0.0f, 1e-4f);
}

TEST_F(MenuFigures, PictureOfBothFigures) {
  platform_->renderer().setDrawing(true);
  // Doviro locked and selected: both stand, she in the middle with padlock and badge.
  make(2, true, 0.0f);
  lookFrom({-700.0f, 0.0f, 3000.0f});
  // After the opening blink, glancing down to the right.
  seconds(0.5);
  // The live head is Tobbin's here, because Doviro is locked. From his place at x = -1600 this
  // point lies to the right and below, so it is his pupils that move.
  figures_->eyesLookAt({0.0f, -400.0f, 0.0f});
  frames(2);
  const std::filesystem::path shot = std::filesystem::path(AEROBOLT_BINARY_DIR) / "tests" / "hero_menu_figures.png";
  ASSERT_TRUE(platform_->renderer().saveScreenshot(shot.string()));
  EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
