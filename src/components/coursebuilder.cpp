/*
 * Keeps a moving stretch of course around the hero: update scores and sways the walls, drops what
 * lies far behind, then adds at most one wall and as much ground as is needed ahead. The pieces
 * are records in the controller's obstacles vector, and game_.lastObs points into that same
 * vector. Adding or erasing records can move them, so addWall and addGroundSegment call
 * relinkLastObs once they are done, and update does so after its removal. Code that calls
 * addObstacle, addGroundBlock, addFoliage or keep directly must do the same before using lastObs.
 */
#include "components/coursebuilder.h"

#include <algorithm>
#include <random>

#include "frame/collider2d.h"
#include "components/menucontroller.h"
#include "components/pickables.h"
#include "components/runrules.h"
#include "engine/Engine.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ComponentRegistry.h"
#include "entities/gadget.h"
#include "frame/core.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace frame {

using engine::Engine;

namespace {

constexpr float kColliderDensity = 20.0f;
constexpr int kAllCategories = 255;
constexpr float kStaticAngularDamping = 2.0f;
const engine::Vec2 kWallCollider{264.0f, 2228.0f};
constexpr float kGroundColliderHeight = 979.0f;
// Neighbouring ground pictures overlap by this much (world units; two pixels of the tallest
// screen's farthest view), so that no sky shows between them where the renderer rounds their
// edges: each tile reaches past its block's sides, its earth into the tile and past it too.
constexpr float kSeamOverlap = 16.0f;
// The earth's colour: the tile's lowest band.
const engine::Vec4 kEarthColour{119.0f / 255.0f, 79.0f / 255.0f, 44.0f / 255.0f, 1.0f};
// The craft that glides through clouds, and the one that finds gas in the first gaps.
constexpr int kGlidingCraft = 14;
constexpr int kGasCraft = 1;
constexpr double kGasGapsBefore = 5000.0;

// Both ends are included, so randomInt(1, 1000) < 100 holds for 99 values in 1000.
int randomInt(int a, int b) { return std::uniform_int_distribution<int>(a, b)(Engine::instance().random()); }
double randomReal(double a, double b) { return a + Engine::instance().randomUnit() * (b - a); }

int selectedVehicle() { return static_cast<int>(state::savedgame().amount("selectedVehicle")); }

bool isWall(const Obstacle& record) {
  return record.type == ObstacleType::wall || record.type == ObstacleType::wallDown;
}

// A static object "obstacle" at (x, y) with a box collider of that size and category; the
// caller adds the sprite and spawns it.
Obstacle makeStatic(double x, double y, engine::Vec2 colliderSize, int category, ObstacleType type) {
  engine::ComponentRegistry& registry = Engine::instance().components();
  Obstacle record;
  record.type = type;
  record.so = engine::SceneObject::create("obstacle");
  record.so->setPosition({static_cast<float>(x), static_cast<float>(y), 0.0f});
  auto body = registry.make<engine::RigidBody>("RigidBody");
  body->setDynamic(false);
  record.body = record.so->add(std::move(body));
  auto collider = registry.make<CCollider2D>("CCollider2D");
  collider->setBox(colliderSize);
  collider->setDensity(kColliderDensity);
  collider->setCategoryBits(category);
  collider->setMaskBits(kAllCategories);
  record.collider = record.so->add(std::move(collider));
  return record;
}

engine::Sprite* addSprite(engine::SceneObject& so, const engine::ShaderPtr& shader, engine::Vec2 size) {
  auto sprite = Engine::instance().components().make<engine::Sprite>("Sprite");
  sprite->shader = shader;
  sprite->size = size;
  return so.add(std::move(sprite));
}

}  // namespace

Obstacle& CourseBuilder::addObstacle(double x, double y, ObstacleType type) {
  Obstacle record = makeStatic(x, y + wallLift, kWallCollider, entities::CGadget::groundCategory, type);
  // Kept without wallLift: the sway computes the body's height anew from this base, not from where
  // the body stands.
  record.y = y;
  record.body->setAngularDamping(kStaticAngularDamping);
  record.sprite = addSprite(*record.so, core::getShader("bambo"), {wallWidth, wallHeight});
  core::spawnObject(record.so);
  game_.obstacles.push_back(std::move(record));
  return game_.obstacles.back();
}

Obstacle& CourseBuilder::addGroundBlock(double y, double x) {
  Obstacle record =
      makeStatic(x, y, {groundTileWidth, kGroundColliderHeight}, entities::CGadget::groundCategory, ObstacleType::ground);
  record.body->setAngularDamping(kStaticAngularDamping);
  record.sprite = addSprite(*record.so, core::getShader("bg_ground_tile_01"),
                            {groundTileWidth + 2.0f * kSeamOverlap, groundTileHeight});
  engine::Sprite* earth =
      addSprite(*record.so, game_.white, {groundTileWidth + 2.0f * kSeamOverlap, groundEarthDepth + kSeamOverlap});
  // Puts the earth's top 16 units above the tile's bottom edge, at -groundTileHeight / 2 +
  // kSeamOverlap, and its bottom groundEarthDepth below that edge.
  earth->offset = {0.0f, -(groundTileHeight + groundEarthDepth - kSeamOverlap) / 2.0f};
  earth->color = kEarthColour;
  core::spawnObject(record.so);
  game_.obstacles.push_back(std::move(record));
  return game_.obstacles.back();
}

Obstacle& CourseBuilder::addFoliage(double x, double y) {
  // A scale from 0.9 to 3, so clouds measure from 921.6 by 460.8 to 3072 by 1536, with a collider
  // as large as the picture.
  const float s = static_cast<float>(randomInt(90, 300)) * 0.01f;
  const engine::Vec2 size{1024.0f * s, 512.0f * s};
  Obstacle record = makeStatic(x, y, size, entities::CGadget::stageCategory, ObstacleType::foliage);
  record.sprite = addSprite(*record.so, game_.cloudShader, size);
  // Fixed when the cloud is made: choosing another craft later leaves existing clouds as they are.
  const double k = selectedVehicle() == kGlidingCraft ? lightCloudDragFactor : cloudDragFactor;
  // A drag growing with the square of the speed; nothing bounces off a cloud.
  record.collider->preSolve = [k](CCollider2D&, const engine::ContactInfo& contact) {
    if (contact.other)
      if (engine::RigidBody* body = contact.other->body()) {
        const engine::Vec2 drag = cloudDrag(body->velocity(), k);
        if (drag.x != 0.0f || drag.y != 0.0f) body->applyForceToCenter(drag);
      }
    return false;
  };
  core::spawnObject(record.so);
  game_.obstacles.push_back(std::move(record));
  return game_.obstacles.back();
}

void CourseBuilder::keep(Obstacle record) { game_.obstacles.push_back(std::move(record)); }

void CourseBuilder::relinkLastObs() {
  std::vector<Obstacle>& obstacles = game_.obstacles;
  game_.lastObs = nullptr;
  for (auto it = obstacles.rbegin(); it != obstacles.rend(); ++it)
    if (it->type == ObstacleType::ground && it->so) {
      game_.lastObs = &*it;
      return;
    }
}

void CourseBuilder::update(double m, double h, double vy) {
  std::vector<Obstacle>& obstacles = game_.obstacles;
  const bool scoring = state::currentState() == state::GameState::flight;
  const double now = Engine::instance().worldTime();
  double farthest = 0.0;
  bool anyWall = false;
  for (Obstacle& record : obstacles) {
    if (!record.so) continue;
    const double x = record.so->position().x;
    // Only the upper wall of a pair has this type, so a gap scores once, and counted keeps it from
    // scoring again while it stays within wallLift behind m.
    if (record.type == ObstacleType::wall && !record.counted && scoring && x > m - wallLift && x <= m) {
      state::gamestate().set("score", state::gamestate().amount("score") + 1.0);
      record.counted = true;
    }
    if (!isWall(record)) continue;
    if (x > swayBeyond)
      record.body->setPosition({static_cast<float>(x), static_cast<float>(swayHeight(record.y, x, now))});
    // The first wall is taken as it is, so walls at negative x count too. Without any wall
    // farthest stays 0.
    farthest = anyWall ? std::max(farthest, x) : x;
    anyWall = true;
  }
  // Records of taken pickables have no object left to stand anywhere: they go too.
  std::erase_if(obstacles, [m](const Obstacle& record) {
    if (!record.so) return true;
    if (record.so->position().x >= m - removeBehind) return false;
    // The object is destroyed before its record goes, as the record is what the builder finds it
    // by.
    core::destroy(record.so);
    return true;
  });
  relinkLastObs();

  if (farthest < m + wallNeededWithin) addWall(m);

  // A course without ground starts at firstGroundX. After that each pass moves lastObs on by
  // groundTileWidth, which ends the loop.
  if (!game_.lastObs) addGroundSegment(h, vy);
  while (game_.lastObs && m + groundAhead > game_.lastObs->so->position().x) addGroundSegment(h, vy);
}

void CourseBuilder::addWall(double m) {
  const double x = m + wallAhead;
  // The walls' inner ends stand gapClearance either side of r + wallLift, so before any sway the
  // gap is 2 * gapClearance high.
  const double r = randomReal(-500.0, 500.0);
  addObstacle(x, r + wallHeight / 2.0 + gapClearance, ObstacleType::wall);
  if (m > lowerWallsFrom) addObstacle(x, r - wallHeight / 2.0 - gapClearance, ObstacleType::wallDown);

  const auto fx = static_cast<float>(x);
  const auto fr = static_cast<float>(r);
  // This craft's early gaps hold gas and nothing else: the return skips the gem and coin draws.
  if (selectedVehicle() == kGasCraft && x < kGasGapsBefore) {
    keep(pickables::addGas(fx, fr));
    relinkLastObs();
    return;
  }
  if (randomInt(1, 1000) < 100) {
    pickables::addCoinBlock(game_.obstacles, randomInt(1, 3), fx, fr, 1);
  } else {
    const CTrackedTable& saved = state::savedgame();
    // Each continue lowers the chance: a gemprob of 10 and 5 continues leave a limit of 50, thus
    // 49 in 1000. At a limit of 1 or less no gem comes.
    if (randomInt(1, 1000) < 50.0 + saved.amount("gemprob") - 2.0 * saved.amount("continues"))
      keep(pickables::addGem(fx, fr));
  }
  const int coin = randomInt(1, 1000);
  // Out of 1000 draws, 9 give a coin of 1000, 90 one of 100, 200 one of 10, and 701 none.
  const int value = coin < 10 ? 1000 : coin < 100 ? 100 : coin < 300 ? 10 : 0;
  if (value > 0) keep(pickables::addCoin(fx + 1000.0f, 0.0f, value));
  if (randomInt(1, 1000) < 120) keep(pickables::addGas(fx + 1000.0f, 700.0f));
  relinkLastObs();
}

void CourseBuilder::addGroundSegment(double h, double vy) {
  // Must be read before addGroundBlock, whose push_back can leave lastObs dangling.
  const double gx = game_.lastObs ? game_.lastObs->so->position().x + groundTileWidth : firstGroundX;
  addGroundBlock(groundY, gx);
  const double cx = gx + randomInt(-1000, 1000);
  // Aims where the hero will be in 0.2 seconds, but no lower than 5000: h = 6000 with vy = 1000
  // gives 6200, so the cloud lands between 4200 and 11200.
  const double cy = std::max(h + vy * 0.2, 5000.0) + randomInt(-2000, 5000);
  addFoliage(cx, cy);
  if (randomInt(1, 1000) < 60) keep(pickables::addGas(static_cast<float>(cx), static_cast<float>(cy + 1500.0)));
  relinkLastObs();
}

}  // namespace frame
