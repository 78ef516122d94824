// The run's course and flight on the booted game: ground and walls ahead, the scoring window,
// lower partners and swaying far out, removal far behind, what pickables the generator lays,
// wrong-way gravity, the camera and the oxygen; and the rules behind them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "frame/collider2d.h"
#include "components/runrules.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "entities/craftcatalogue.h"
#include "run_fixture.h"

namespace {

using run_test::RunGame;

TEST(RunRules, CameraFollowsTheHeroUpMoreTheHigherItFlies) {
  const struct {
    double y, factor;
  } cases[] = {{-3000, 0.8}, {0, 0.8}, {500, 0.8}, {2500, 0.4}, {4000, 0.1}, {4500, 0.0}, {20000, 0.0}};
  for (const auto& c : cases) EXPECT_NEAR(frame::cameraFactor(c.y), c.factor, 1e-12) << c.y;
}

TEST(RunRules, OxygenThinsAboveTenThousand) {
  const struct {
    double y, last, oxygen;
  } cases[] = {{0, 0.7, 0.7}, {10000, 0.3, 0.3}, {10001, 1.0, 1.0 - 1.0 / 30000}, {25000, 1.0, 0.5},
               {40000, 1.0, 0.0}, {90000, 1.0, 0.0}};
  for (const auto& c : cases) EXPECT_NEAR(frame::oxygenAt(c.y, c.last), c.oxygen, 1e-12) << c.y;
}

TEST(RunRules, CloudDragGrowsWithTheSquareOfTheSpeedAgainstTheMotion) {
  const struct {
    engine::Vec2 v;
    double k;
    engine::Vec2 force;
  } cases[] = {{{0, 0}, 0.001, {0, 0}},          {{1000, 0}, 0.001, {-1000, 0}}, {{0, -1000}, 0.001, {0, 1000}},
               {{600, 800}, 0.001, {-600, -800}}, {{2000, 0}, 0.001, {-4000, 0}}, {{1000, 0}, 0.0001, {-100, 0}}};
  for (const auto& c : cases) {
    const engine::Vec2 f = frame::cloudDrag(c.v, c.k);
    EXPECT_NEAR(f.x, c.force.x, 1e-3) << c.v.x << "," << c.v.y;
    EXPECT_NEAR(f.y, c.force.y, 1e-3) << c.v.x << "," << c.v.y;
  }
}

TEST_F(RunGame, FirstFrameLaysSixGroundBlocksAndOneWall) {
  start();
  startRun();
  freshCourse();
  heroAt(-100);
  std::vector<double> xs;
  for (const frame::Obstacle* block : ofType(frame::ObstacleType::ground)) {
    xs.push_back(at(*block).x);
    EXPECT_DOUBLE_EQ(at(*block).y, -1300.0);
  }
  EXPECT_EQ(xs, (std::vector<double>{-6000, -3952, -1904, 144, 2192, 4240}));
  // Under each tile, earth reaches on from the tile's lower edge, so that a tall screen's view
  // ends in earth and not in sky.
  for (const frame::Obstacle* block : ofType(frame::ObstacleType::ground)) {
    std::vector<const engine::Sprite*> sprites;
    for (const auto& component : block->so->components())
      if (const auto* sprite = dynamic_cast<const engine::Sprite*>(component.get())) sprites.push_back(sprite);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0], block->sprite) << "the tile is the block's main sprite";
    // Tiles overlap their neighbours, the earth reaches into its tile and past its sides: no sky
    // shows between them where the renderer rounds their edges.
    EXPECT_GT(sprites[0]->size.x, frame::groundTileWidth);
    EXPECT_GT(sprites[1]->offset.y + sprites[1]->size.y / 2.0f, -frame::groundTileHeight / 2.0f);
    EXPECT_GE(sprites[1]->size.x, sprites[0]->size.x);
    // The deepest view of a run: the tallest screen (9:19.5), each craft's camera, the hero on
    // the block; the camera sees half its distance over the aspect below its height (90
    // degrees). That view still ends in earth.
    const double earthBottom = at(*block).y + sprites[1]->offset.y - sprites[1]->size.y / 2.0f;
    const double heroY = at(*block).y + frame::groundTileHeight / 2.0;
    const double cameraY = heroY * (1.0 - frame::cameraFactor(heroY));
    for (int craft = 1; craft <= entities::vehicleCount; ++craft) {
      const double depth = entities::vehicleInfo(craft).runCameraDistance() * 19.5 / 9.0;
      EXPECT_LT(earthBottom, cameraY - depth / 2.0) << entities::vehicleInfo(craft).desc;
    }
  }
  EXPECT_EQ(ofType(frame::ObstacleType::foliage).size(), 6u) << "a cloud with every ground block";
  for (const frame::Obstacle* cloud : ofType(frame::ObstacleType::foliage)) EXPECT_GE(at(*cloud).y, 3000.0);
  ASSERT_EQ(ofType(frame::ObstacleType::wall).size(), 1u);
  const frame::Obstacle& wall = *ofType(frame::ObstacleType::wall)[0];
  EXPECT_DOUBLE_EQ(at(wall).x, 3000.0);
  // Its lower edge lies 900 above the random gap point r in [-500, 500].
  EXPECT_NEAR(at(wall).y, wall.y + 200.0, 1e-3);
  EXPECT_GE(at(wall).y, 2020.0 - 500.0);
  EXPECT_LE(at(wall).y, 2020.0 + 500.0);
  EXPECT_TRUE(ofType(frame::ObstacleType::wallDown).empty());
  EXPECT_EQ(controller()->lastObs, ofType(frame::ObstacleType::ground).back());
}

TEST_F(RunGame, WallScoresOnceInsideItsWindowAndOnlyInFlight) {
  start();
  startRun();
  const struct {
    double m;
    const char* state;
    double score;
  } cases[] = {{2999, "flight", 0},       {3000, "flight", 1},        {3199, "flight", 1},
               {3200, "flight", 0},       {3000, "tobbintouched", 0}, {3100, "gameover", 0}};
  for (const auto& c : cases) {
    state::setState(state::GameState::flight);
    freshCourse();
    heroAt(0);
    state::gamestate().set("state", c.state);
    heroAt(c.m);
    heroAt(c.m);  // a second frame in the window scores nothing more
    EXPECT_EQ(state::gamestate().amount("score"), c.score) << c.m << " " << c.state;
  }
}

TEST_F(RunGame, LowerPartnersComeAfterTwentyThousandAndNeverScore) {
  start();
  startRun();
  freshCourse();
  heroAt(20000);  // wall at 23000, made at a best x of exactly 20000: alone
  EXPECT_TRUE(ofType(frame::ObstacleType::wallDown).empty());
  heroAt(22001);  // the next wall, at 25001, has its partner
  ASSERT_EQ(ofType(frame::ObstacleType::wallDown).size(), 1u);
  const frame::Obstacle& lower = *ofType(frame::ObstacleType::wallDown)[0];
  const frame::Obstacle& upper = *ofType(frame::ObstacleType::wall).back();
  EXPECT_DOUBLE_EQ(at(lower).x, 25001.0);
  EXPECT_DOUBLE_EQ(at(upper).x, 25001.0);
  // The gap between the pair is 1400 high.
  EXPECT_NEAR((at(upper).y - frame::wallHeight / 2) - (at(lower).y + frame::wallHeight / 2), 1400.0, 1e-2);
  state::gamestate().set("score", 0);
  heroAt(25001);
  EXPECT_EQ(state::gamestate().amount("score"), 1.0) << "the upper wall only";
}

TEST_F(RunGame, WallsBeyondFortyThousandSwayTogether) {
  start();
  startRun();
  freshCourse();
  heroAt(36999);  // wall at 39999: stands still
  heroAt(39000);  // pair at 42000: sways
  const frame::Obstacle* still = ofType(frame::ObstacleType::wall).front();
  ASSERT_DOUBLE_EQ(at(*still).x, 39999.0);
  double lowest = 1e9, highest = -1e9;
  for (int i = 0; i < 90; ++i) {
    heroAt(39000);
    const frame::Obstacle& upper = *ofType(frame::ObstacleType::wall).back();
    const frame::Obstacle& lower = *ofType(frame::ObstacleType::wallDown).back();
    const double shift = at(upper).y - upper.y;
    EXPECT_LE(std::abs(shift), 150.0 + 1e-2);
    EXPECT_NEAR(at(lower).y - lower.y, shift, 1e-2) << "both walls of a pair share the phase";
    lowest = std::min(lowest, shift);
    highest = std::max(highest, shift);
    EXPECT_NEAR(at(*still).y, still->y + 200.0, 1e-3);
  }
  EXPECT_GT(highest - lowest, 100.0) << "1.5 s covers a good part of a swing";
}

TEST_F(RunGame, WhatLiesMoreThanFifteenThousandBehindIsRemoved) {
  start();
  startRun();
  freshCourse();
  heroAt(0);
  std::vector<engine::ObjectPtr> before;
  for (const frame::Obstacle& record : controller()->obstacles) before.push_back(record.so);
  heroAt(19000);
  for (const frame::Obstacle& record : controller()->obstacles) {
    ASSERT_TRUE(record.so);
    EXPECT_GE(at(record).x, 19000.0 - 15000.0) << frame::obstacleTypeName(record.type);
  }
  int gone = 0;
  frames(1);
  for (const engine::ObjectPtr& so : before) {
    const bool kept = std::any_of(controller()->obstacles.begin(), controller()->obstacles.end(),
                                  [&](const frame::Obstacle& r) { return r.so == so; });
    if (so->position().x < 4000.0) {
      EXPECT_FALSE(kept);
      EXPECT_TRUE(so->destroyed()) << so->position().x;
      ++gone;
    } else {
      EXPECT_TRUE(kept) << so->position().x;
    }
  }
  EXPECT_GE(gone, 6) << "five ground blocks, their clouds and the wall at 3000 at least";
  EXPECT_EQ(controller()->lastObs, ofType(frame::ObstacleType::ground).back());
}

TEST_F(RunGame, NoGemsAtABalanceOfTwentyFiveWithoutGemBonus) {
  start();
  startRun();
  freshCourse();
  // Gems laid while the hero advances past n walls, one wall a frame.
  double x = 10000.0;
  auto gemsOverWalls = [&](int n) {
    std::set<const engine::SceneObject*> gems;
    for (int i = 0; i < n; ++i) {
      heroAt(x += 3000.0);
      for (const frame::Obstacle* record : ofType(frame::ObstacleType::gem))
        if (shaderOf(*record) == "ruby") gems.insert(record->so.get());
    }
    return gems.size();
  };
  state::savedgame().set("gemprob", 0);
  state::savedgame().set("continues", 25);
  EXPECT_EQ(gemsOverWalls(300), 0u);
  // The same walls with an empty purse do carry gems.
  state::savedgame().set("continues", 0);
  EXPECT_GT(gemsOverWalls(300), 0u);
}

TEST_F(RunGame, FirstCraftFindsGasAloneInTheFirstGaps) {
  start();
  startRun(1);
  freshCourse();
  heroAt(0);     // wall at 3000
  heroAt(2001);  // wall at 5001: an ordinary one
  ASSERT_EQ(ofType(frame::ObstacleType::wall).size(), 2u);
  int gasInGaps = 0;
  for (const frame::Obstacle* record : ofType(frame::ObstacleType::gem)) {
    const engine::Vec3 p = at(*record);
    // Above the clouds, or what the ordinary wall laid (600 before it at the most).
    if (p.y > 1500.0 || p.x > 4300.0) continue;
    EXPECT_EQ(shaderOf(*record), "gascan2") << p.x << "," << p.y;
    const bool inGap = std::abs(p.x - 3000.0) < 1e-3;
    EXPECT_TRUE(inGap) << p.x;
    gasInGaps += inGap ? 1 : 0;
  }
  EXPECT_EQ(gasInGaps, 1);
}

TEST_F(RunGame, GoingTheWrongWaySwitchesGravityOnceEachWay) {
  start();
  startRun();
  freshCourse();
  engine::Physics& physics = engine_->physics();
  heroAt(10000);
  EXPECT_FALSE(controller()->wrongWay);
  heroAt(6000);  // exactly 4000 behind: still the right way
  EXPECT_FALSE(controller()->wrongWay);
  heroAt(5999);
  EXPECT_TRUE(controller()->wrongWay);
  EXPECT_EQ(physics.gravity(), (engine::Vec2{5.0f, -1.0f}));
  physics.setGravity({7.0f, 7.0f});
  heroAt(5000);
  EXPECT_EQ(physics.gravity(), (engine::Vec2{7.0f, 7.0f})) << "set once, on the first such frame";
  heroAt(6001);
  EXPECT_FALSE(controller()->wrongWay);
  EXPECT_EQ(physics.gravity(), (engine::Vec2{0.0f, -1.0f}));
  physics.setGravity({7.0f, 7.0f});
  heroAt(7000);
  EXPECT_EQ(physics.gravity(), (engine::Vec2{7.0f, 7.0f}));
}

TEST_F(RunGame, CameraAndOxygenFollowTheHeroHeight) {
  start();
  startRun();
  freshCourse();
  frame::CMenuController& c = *controller();
  ASSERT_EQ(c.cameraTarget.lock(), c.tobbin->so);
  ASSERT_EQ(c.camera->parent(), c.tobbin->so.get());
  const struct {
    double y, cameraY, oxygen;
  } cases[] = {{0, 0, 1}, {2500, -1000, 1}, {25000, 0, 0.5}, {5000, 0, 0.5}, {40000, 0, 0}};
  for (const auto& k : cases) {
    heroAt(0, k.y);
    EXPECT_NEAR(c.camera->position().y, k.cameraY, 1e-2) << k.y;
    EXPECT_NEAR(c.camera->worldPosition().y, k.y + k.cameraY, 1e-1) << k.y;
    EXPECT_NEAR(c.backgroundObject->position().y, k.cameraY, 1e-2) << k.y;
    EXPECT_NEAR(state::gamestate().amount("oxygen"), k.oxygen, 1e-6) << k.y;
  }
}

TEST(RunRules, TheSkyScrollsAtAQuarterOfTheWorldsSpeed) {
  const struct {
    double x, side, drift;
  } cases[] = {{0, 8000, 0}, {8000, 8000, 0.25}, {32000, 8000, 0}, {36000, 8000, 0.125}, {-8000, 8000, 0.75},
               {4000, 4000, 0.25}, {100, 0, 0}};
  for (const auto& c : cases)
    EXPECT_NEAR(frame::backgroundDrift(c.x, c.side), c.drift, 1e-6) << c.x << " " << c.side;
}

// The painted sky behind a run drifts back as the hero flies on: the same sprite, its picture
// shifted by where the view stands, and painted as it is again back on the menu.
TEST_F(RunGame, TheSkyDriftsBehindTheRunAndStandsStillOnTheMenu) {
  start();
  startRun();
  freshCourse();
  frame::CMenuController& c = *controller();
  auto* sky = c.backgroundObject->get<engine::Sprite>();
  ASSERT_NE(sky, nullptr);
  ASSERT_EQ(sky->shader->name, "background");
  ASSERT_TRUE(sky->shader->texture);
  EXPECT_FALSE(sky->shader->texture->clamp) << "the picture repeats across";
  for (double x : {0.0, 1000.0, 2500.0}) {
    heroAt(x);
    const double viewX = c.camera->worldPosition().x;
    EXPECT_NEAR(sky->shader->translation.x, frame::backgroundDrift(viewX, sky->size.x), 1e-6) << x;
  }
  heroAt(0.0);
  const float standing = sky->shader->translation.x;
  heroAt(2000.0);
  EXPECT_NEAR(std::fmod(sky->shader->translation.x - standing + 1.0f, 1.0f), 0.25 * 2000.0 / sky->size.x, 1e-4)
      << "2000 units of flight scroll the sky by a quarter of that";

  c.resetGameToMenu();
  seconds(1.0);
  ASSERT_EQ(gameState(), "menu");
  EXPECT_EQ(c.backgroundObject->get<engine::Sprite>(), sky) << "the same sprite";
  EXPECT_FLOAT_EQ(sky->shader->translation.x, 0.0f);
}

TEST_F(RunGame, FallingBelowTheWorldEndsTheRun) {
  start();
  startRun();
  freshCourse();
  heroAt(0, -9999);
  EXPECT_EQ(gameState(), "flight");
  heroAt(0, -10001);
  EXPECT_EQ(gameState(), "tobbintouched");
}

TEST_F(RunGame, CloudSlowsWhatPassesThroughIt) {
  start();
  frames(30);
  engine_->physics().setGravity({0.0f, 0.0f});
  auto probe = [this](float x, float y) {
    engine::ObjectPtr so = engine::SceneObject::create("probe");
    so->setPosition({x, y, 0.0f});
    auto body = engine_->components().make<engine::RigidBody>("RigidBody");
    body->setVelocity({1000.0f, 0.0f});
    engine::RigidBody* kept = so->add(std::move(body));
    auto collider = engine_->components().make<frame::CCollider2D>("CCollider2D");
    // A metre square of density 100: 100 kg, which a cloud's 1000 N at 1000 units/s slows by
    // 10 m/s² (1000 units/s²).
    collider->setBox({100.0f, 100.0f});
    collider->setDensity(100.0f);
    collider->setCategoryBits(1);
    collider->setMaskBits(255);
    so->add(std::move(collider));
    frame::core::spawnObject(so);
    return kept;
  };
  controller()->addFoliage(0.0, 5000.0);
  engine::RigidBody* inside = probe(-100.0f, 5000.0f);
  engine::RigidBody* outside = probe(-100.0f, -5000.0f);
  frames(10);
  EXPECT_NEAR(outside->velocity().x, 1000.0f, 1e-2);
  EXPECT_LT(inside->velocity().x, 1000.0f - 1.0f);
  EXPECT_GT(inside->velocity().x, 0.0f) << "a drag, not a wall";
  EXPECT_NEAR(inside->velocity().y, 0.0f, 1e-3);
  EXPECT_GT(inside->position().x, -100.0f) << "passes through";
}

TEST_F(RunGame, SecondCraftsStartOnABambooPost) {
  start();
  startRun(2);
  bool post = false;
  for (const frame::Obstacle* record : ofType(frame::ObstacleType::wallDown))
    post = post || (std::abs(record->so->position().x) < 1e-3 && std::abs(record->y + 1620.0) < 1e-3);
  EXPECT_TRUE(post);
}

TEST_F(RunGame, StartIsIgnoredOutsideVehicleSelection) {
  start();
  frames(60);
  controller()->startGame(false);
  frames(90);
  EXPECT_EQ(gameState(), "menu");
  EXPECT_EQ(controller()->tobbin, nullptr);
}

}  // namespace

namespace {

using run_test::RunGame;

// The craft's parts act in the fixed step in flight only, and not while the tour holds the
// world: a held thruster key burns fuel then and only then.
TEST_F(RunGame, PartsActInTheFixedStepOnlyWhileTheWorldRuns) {
  const struct {
    const char* state;
    bool tutor;
    bool burns;
  } cases[] = {{"flight", false, true}, {"flight", true, false}, {"paused", false, false}};
  for (const auto& c : cases) {
    start();
    startRun(1);
    freshCourse();
    entities::GadgetDoUI* button = nullptr;
    std::string key;
    for (const auto& entry : controller()->orderedGadgetList)
      if (entry.gadget->doUpdateFixedOperation() && !entry.gadget->buttonHardware.empty() &&
          entry.gadget->doUIOperation()->currentFuel() > 0) {
        button = entry.gadget->doUIOperation();
        key = entry.gadget->buttonHardware;
        break;
      }
    ASSERT_NE(button, nullptr) << "the first craft has a thruster on a key";
    state::gamestate().set("tutor", c.tutor);
    state::gamestate().set("state", c.state);
    const double before = button->currentFuel();
    platform::Event down;
    down.kind = platform::Event::Kind::KeyDown;
    down.name = key;
    platform_->pushEvent(down);
    frames(150);  // past the ignition delay
    EXPECT_EQ(button->currentFuel() < before, c.burns) << c.state << " tutor " << c.tutor;
    TearDown();
  }
}

}  // namespace
