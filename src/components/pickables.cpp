/*
 * Builds the gems, gas cans and coins of a run and carries out what taking one brings. The add
 * functions put together a static body, a collider and the pictures, spawn the object and return
 * an Obstacle record that points into it. The collider's first contact starts a task that gives
 * the reward, fades the pictures and then removes the object. A coin's value goes out as shares
 * that fly to the counter in tasks of the controller, so they outlast the coin. The glow classes,
 * the coin animation and the counter's place belong to one engine and are renewed through
 * registry().
 */
#include "components/pickables.h"

#include <algorithm>
#include <cassert>
#include <random>

#include "frame/collider2d.h"
#include "engine/Engine.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/AnimatedSprite.h"
#include "engine/render/Camera.h"
#include "engine/render/TextSprite.h"
#include "engine/scene/ComponentRegistry.h"
#include "entities/gadget.h"
#include "frame/Screen.h"
#include "frame/core.h"
#include "frame/fonts.h"
#include "frame/moveaction.h"
#include "frame/mthread.h"
#include "frame/sound.h"
#include "platform/Log.h"
#include "services/achievements.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace frame {

// spin is in radians and rotation in degrees: a spin of 0.5 over a frame length of 0.02 turns the
// sprite by about 0.57 degrees. A coin's two glows have opposite signs and so turn against each
// other.
void CGlowSprite::onUpdate() {
  constexpr float degreesPerRadian = 180.0f / 3.14159265358979f;
  rotation += spin * static_cast<float>(engine::Engine::instance().frameLength()) * degreesPerRadian;
}

namespace pickables {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float colliderDensity = 20.0f;
constexpr int allCategories = 255;
constexpr float coinSide = 128.0f;
constexpr float glowSide = 350.0f;
constexpr float grownSide = 900.0f;
// Coins credited within one run that complete the achievement.
constexpr double runCoinsForAchievement = 2000.0;
// The HUD coin counter, GUI units from the visible screen's top-left corner.
constexpr engine::Vec2 counterFromCorner{102.0f, 50.0f};

enum class Kind { Gem, Gas, Coin };

// What the module keeps for the engine it runs on: made again when a new engine starts.
struct ModuleState {
  engine::AnimationPtr coinAnim;
  // The counter's place in the camera's space; it depends only on the camera's height above
  // the plane and on the screen, so it is worked out again when either changes.
  bool counterKnown = false;
  float counterForHeight = 0.0f;
  engine::Vec2 counterForMin;
  engine::Vec3 counterOffset;
};

ModuleState& storedState() {
  static ModuleState s;
  return s;
}

// The engine's registry; an engine that lacks the glow classes is new to the module, which
// registers them there and starts its state afresh.
engine::ComponentRegistry& registry() {
  engine::ComponentRegistry& r = engine::Engine::instance().components();
  // One name is enough to test, because both glow classes are registered together.
  if (!r.has("SpriteG")) registerPickableClasses(r);
  return r;
}

ModuleState& moduleState() {
  // Has to come first: on a new engine it resets the stored state, which would otherwise still
  // hold the previous engine's animation.
  registry();
  return storedState();
}

const engine::AnimationPtr& coinAnim() {
  ModuleState& s = moduleState();
  // Loaded on first use, then shared by the coins and the flying shares until the state is reset.
  if (!s.coinAnim) {
    s.coinAnim = core::loadAnim("anims/Coin.anim", [](const std::string& texture) {
      return core::makeShader(texture, platform::Blend::Alpha, 145);
    });
  }
  return s.coinAnim;
}

// Both ends are included, so randomInt(0, 300) can give 300.
int randomInt(int a, int b) { return std::uniform_int_distribution<int>(a, b)(engine::Engine::instance().random()); }

// The game controller of the menu scene; pickables exist only in its runs.
CMenuController* controller() { return globalMenuController; }

// Raises the run's count and the saved total together. The threshold is tested after adding, so a
// share of 10 on top of 1990 reaches it; later credits in the same run report the achievement
// again.
void creditCoins(int value) {
  CTrackedTable& game = state::gamestate();
  game.add("gameCoins", value);
  if (game.amount("gameCoins") >= runCoinsForAchievement)
    services::updateAch(services::achievementId("ACH_COLLECT_2000_COINS_IN_ONE_GAME"), 100.0, true);
  state::savedgame().add("totalCoins", value);
}

// The result is relative to the camera, so flying sideways leaves it valid and the projection is
// not repeated for each share. Comparing the heights exactly is enough, since the question is only
// whether the height has changed.
engine::Vec3 counterOffset(const engine::Camera& camera) {
  ModuleState& s = moduleState();
  const engine::Vec3 eye = camera.object()->worldPosition();
  if (!s.counterKnown || s.counterForHeight != eye.z || !(s.counterForMin == Screen.min)) {
    s.counterOffset = camera.guiToPlane(Screen.min + counterFromCorner) - eye;
    s.counterForHeight = eye.z;
    s.counterForMin = Screen.min;
    s.counterKnown = true;
  }
  return s.counterOffset;
}

// className is also the name takeCoin() finds the glow by when it fades it. The returned pointer
// is borrowed: the object owns the sprite.
CGlowSprite* addGlow(engine::SceneObject& so, const char* className, const char* shader, float side, float spin) {
  auto glow = registry().make<CGlowSprite>(className);
  glow->shader = core::getShader(shader);
  glow->size = {side, side};
  glow->spin = spin;
  return so.add(std::move(glow));
}

void addSparkle(const engine::ObjectPtr& so, const std::string& prefab) { core::createPrefab(so, core::loadPrefab(prefab)); }

void stopSparkles(const engine::SceneObject& so) {
  // Only direct children are searched, and they stay attached; they go when the object is
  // destroyed.
  for (const engine::ObjectPtr& child : so.children())
    if (auto* emitter = child->get<engine::ParticleEmitter>()) emitter->setEmit(false);
}

// Takes the object out of the controller's records and out of the scene. The record keeps
// nothing of it: its body, collider and sprite go with the object.
void finish(const engine::ObjectPtr& so) {
  // The emptied record stays in the list, so the other records keep their places. so has to be the
  // caller's own pointer: if it referred to record.so itself, the reset would empty it before the
  // destroy call below.
  if (CMenuController* c = controller())
    for (Obstacle& record : c->obstacles)
      if (record.so == so) {
        record.so.reset();
        record.body = nullptr;
        record.collider = nullptr;
        record.sprite = nullptr;
      }
  core::destroy(so);
}

// A taken pickable grows to 900 × 900 and fades out over a second.
void growAndFade(const engine::ObjectPtr& so) {
  engine::Sprite* sprite = dynamic_cast<engine::Sprite*>(so->component("Sprite"));
  assert(sprite && "a gem or gas can has its main sprite");
  CSizeAction2 grow(componentTarget(sprite), {grownSide, grownSide}, 1.0, EASING_OUT);
  CAnimatePropertyAction fade(sprite, "alpha", 0.0, 1.0, EASING_OUT);
  grow.start();
  fade.start();
  stopSparkles(*so);
  // Both actions are locals, so this wait keeps them in being for their full second. It also holds
  // back the caller's finish() until the picture has faded.
  sleep(1.0);
}

// The rewards are booked before the one-second fade, so they do not depend on its end. gemTaken is
// what tobbinTouchDown() passes to the run's statistics.
void takeGem(const engine::ObjectPtr& so) {
  sound().play("bonus_item");
  CTrackedTable& saved = state::savedgame();
  saved.add("continues", 1);
  saved.add("gemsCollected", 1);
  if (CMenuController* c = controller()) c->gemTaken += 1;
  growAndFade(so);
  finish(so);
}

void takeGas(const engine::ObjectPtr& so) {
  sound().play("bonus_item");
  // Without a controller no fuel is given, but the can still fades and is removed.
  if (CMenuController* c = controller()) c->refuel();
  growAndFade(so);
  finish(so);
}

void takeCoin(const engine::ObjectPtr& so, int value) {
  sound().play("coin_stash");
  auto fadeOut = [&so](const char* className, double seconds) {
    return std::make_unique<CAnimatePropertyAction>(so->component(className), "alpha", 0.0, seconds, EASING_OUT);
  };
  // Owns the actions until the function returns, which is after the wait below and so after the
  // longest fade.
  std::vector<std::unique_ptr<CAnimatePropertyAction>> fades;
  fades.push_back(fadeOut("SpriteG", 0.3));
  fades.push_back(fadeOut("SpriteG2", 0.3));
  fades.push_back(fadeOut("AnimatedSprite", 1.0));
  // A coin worth 1 has an empty label, so addCoin() gave it no text to fade.
  if (so->component("TextSprite")) fades.push_back(fadeOut("TextSprite", 1.0));
  for (const auto& fade : fades) fade->start();
  stopSparkles(*so);
  const engine::Vec3 at = so->worldPosition();
  // The value is credited by the shares alone; they add up to it exactly, so nothing is added to
  // the totals here.
  for (int share : coinShares(value)) flyCoinToCounter(at.x, at.y, share);
  sleep(1.0);
  finish(so);
}

bool passThrough(CCollider2D&, const engine::ContactInfo&) { return false; }

// The first contact takes the pickable: the handler gives way at once to one that only lets
// bodies pass, so a contact lasting several steps, or several contacts in one step, take it
// once. The taking changes the scene, so it runs as a task of the collider.
CCollider2D::PreSolveHandler takeOnce(Kind kind, int value) {
  return [kind, value](CCollider2D& self, const engine::ContactInfo&) {
    self.preSolve = passThrough;
    engine::ObjectPtr so = self.object()->shared();
    self.run([kind, value, so] {
      switch (kind) {
        case Kind::Gem: takeGem(so); break;
        case Kind::Gas: takeGas(so); break;
        case Kind::Coin: takeCoin(so, value); break;
      }
    });
    return false;
  };
}

// The object "gem" at (x, y) with its static body and a collider that takes it once; the
// caller adds the pictures and spawns it.
Obstacle makePickable(float x, float y, engine::Vec2 colliderSize, Kind kind, int value = 0) {
  engine::ComponentRegistry& r = registry();
  Obstacle record;
  // Gas cans and coins carry this type and the object name "gem" too; what tells the kinds apart
  // on contact is the Kind given to takeOnce().
  record.type = ObstacleType::gem;
  record.so = engine::SceneObject::create("gem");
  record.so->setPosition({x, y, 0.0f});
  auto body = r.make<engine::RigidBody>("RigidBody");
  body->setDynamic(false);
  // The object owns its components and the record only borrows them, which is why finish() clears
  // these pointers. record.sprite is left to the caller.
  record.body = record.so->add(std::move(body));
  auto collider = r.make<CCollider2D>("CCollider2D");
  collider->setBox(colliderSize);
  collider->setDensity(colliderDensity);
  collider->setCategoryBits(entities::CGadget::pickableCategory);
  collider->setMaskBits(allCategories);
  collider->preSolve = takeOnce(kind, value);
  record.collider = record.so->add(std::move(collider));
  return record;
}

engine::Sprite* addSprite(engine::SceneObject& so, const char* shader, engine::Vec2 size) {
  auto sprite = registry().make<engine::Sprite>("Sprite");
  sprite->shader = core::getShader(shader);
  sprite->size = size;
  return so.add(std::move(sprite));
}

}  // namespace

// Each inner list is a row of columns counted from 1. The middle row is the shaft of eight coins,
// and the four single coins at columns 6 and 7 form a head pointing to greater x: 12 coins in all.
const GridPattern& arrowPattern() {
  static const GridPattern grid{5, 8, {{6}, {7}, {1, 2, 3, 4, 5, 6, 7, 8}, {7}, {6}}};
  return grid;
}

// The 32 cells draw the letters FLY and an arrow towards greater x. Columns 1 and 2 are empty but
// count in the width, which moves the picture to the right.
const GridPattern& startSignPattern() {
  static const GridPattern grid{5,
                                19,
                                {{3, 4, 5, 7, 10, 12, 17},
                                 {3, 7, 10, 12, 18},
                                 {3, 4, 7, 11, 14, 15, 16, 17, 18, 19},
                                 {3, 7, 11, 18},
                                 {3, 7, 8, 9, 11, 17}}};
  return grid;
}

// The first row gets the greatest y. For the arrow the halves are 4 and 2.5: column 1 lies 3
// spacings before x and column 8 lies 4 after it, row 1 lies at y plus 2.5 spacings and row 5 at y
// minus 1.5. The given point is thus near the middle, not exactly in it.
std::vector<engine::Vec2> placePattern(const GridPattern& grid, float x, float y) {
  std::vector<engine::Vec2> places;
  const float halfColumns = static_cast<float>(grid.columns) / 2.0f;
  const float halfRows = static_cast<float>(grid.rows) / 2.0f;
  for (std::size_t row = 0; row < grid.cells.size(); ++row) {
    const float i = static_cast<float>(row + 1);
    for (int column : grid.cells[row])
      places.push_back({x + (static_cast<float>(column) - halfColumns) * patternSpacing,
                        y + (halfRows - i + 1.0f) * patternSpacing});
  }
  return places;
}

// Pattern 1 is a diamond of four coins around an empty middle, and pattern 2 is the same with a
// coin in it.
std::vector<engine::Vec2> patternPlaces(int pattern, float x, float y) {
  const float d = patternSpacing;
  switch (pattern) {
    case 1: return {{x - d, y}, {x + d, y}, {x, y + d}, {x, y - d}};
    case 2: return {{x, y}, {x - d, y}, {x + d, y}, {x, y + d}, {x, y - d}};
    case 3: return placePattern(arrowPattern(), x, y);
    case 4: return placePattern(startSignPattern(), x, y);
    // An unknown number is logged and gives no places, so addCoinBlock() then adds nothing.
    default:
      platform::log("Unknown coin pattern", pattern);
      return {};
  }
}

float coinScale(int v) {
  if (v >= 1000) return 2.5f;
  if (v >= 100) return 2.0f;
  if (v >= 10) return 1.5f;
  return 1.0f;
}

// Values from 10 to 99 and from 1000 up sparkle; those from 100 to 999 do not.
bool coinSparkles(int v) { return v >= 1000 || (v >= 10 && v < 100); }

// Thousands are cut, not rounded: 1500 reads "1K". The empty label for 1 makes addCoin() leave out
// the text.
std::string coinLabel(int v) {
  if (v >= 1000) return std::to_string(v / 1000) + "K";
  if (v >= 2) return std::to_string(v);
  return "";
}

// The shares add up to v for any positive v. 1000 gives eleven of 90 and one of 10, 100 gives ten
// of 10, and 10 gives five of 2. Other values go in thousands and a rest, so 50 flies as one share
// and 2500 as 1000, 1000 and 500. Zero or less gives none.
std::vector<int> coinShares(int v) {
  const int size = v == 1000 ? 90 : v == 100 ? 10 : v == 10 ? 2 : 1000;
  // A negative v could give a negative count, which would turn into a huge size; max keeps it at
  // zero.
  std::vector<int> shares(static_cast<std::size_t>(std::max(v / size, 0)), size);
  const int rest = v - static_cast<int>(shares.size()) * size;
  if (rest > 0) shares.push_back(rest);
  return shares;
}

Obstacle addGem(float x, float y) {
  Obstacle record = makePickable(x, y, {128.0f, 128.0f}, Kind::Gem);
  record.so->setAngle(-kPi / 4.0f);
  record.sprite = addSprite(*record.so, "ruby", {128.0f, 128.0f});
  addSparkle(record.so, "prefabs/charger.prefab");
  // Spawned last, so the object enters the scene with its collider and pictures already in place.
  core::spawnObject(record.so);
  return record;
}

// The collider, 200 by 280, is smaller than the picture of 256 by 313, so the can's outer edge can
// be overlapped without taking it.
Obstacle addGas(float x, float y) {
  Obstacle record = makePickable(x, y, {200.0f, 280.0f}, Kind::Gas);
  record.sprite = addSprite(*record.so, "gascan2", {256.0f, 313.0f});
  addSparkle(record.so, "prefabs/charger_up.prefab");
  core::spawnObject(record.so);
  return record;
}

// The value sets the size of the coin and its collider as well as the reward. A coin of 100 has
// scale 2: a collider 256 square, glows 700 square, the label "100" and no sparkle.
Obstacle addCoin(float x, float y, int v) {
  const float scale = coinScale(v);
  Obstacle record = makePickable(x, y, {coinSide * scale, coinSide * scale}, Kind::Coin, v);
  engine::SceneObject& so = *record.so;
  addGlow(so, "SpriteG", "coin/glow", glowSide * scale, -0.5f);
  // Our sprites scale about their centre, so the scaled coin stays on its collider unshifted.
  auto coin = registry().make<engine::AnimatedSprite>("AnimatedSprite");
  coin->setAnimation(coinAnim());
  coin->size = {coinSide, coinSide};
  coin->scale = {scale, scale};
  coin->play();
  record.sprite = so.add(std::move(coin));
  addGlow(so, "SpriteG2", "coin/glowOver", glowSide * scale, 0.5f);
  if (const std::string label = coinLabel(v); !label.empty()) {
    auto text = registry().make<engine::TextSprite>("TextSprite");
    text->text = label;
    text->setFont(gameFontNS);
    text->size = {128.0f, 64.0f};
    text->color = {1.0f, 0.7f, 0.0f, 1.0f};
    text->offset = {0.0f, -90.0f};
    so.add(std::move(text));
  }
  if (coinSparkles(v)) addSparkle(record.so, "prefabs/charger.prefab");
  core::spawnObject(record.so);
  return record;
}

// v is the worth of each coin, not of the block: pattern 3 with v 10 adds 12 coins worth 120
// together.
void addCoinBlock(std::vector<Obstacle>& list, int pattern, float x, float y, int v) {
  for (const engine::Vec2& place : patternPlaces(pattern, x, y)) list.push_back(addCoin(place.x, place.y, v));
}

void flyCoinToCounter(float x, float y, int value) {
  CMenuController* c = controller();
  engine::ObjectPtr camera = c ? c->camera : nullptr;
  const engine::Camera* eye = camera ? camera->get<engine::Camera>() : nullptr;
  // With no camera in the scene there is nothing to fly across, so the share is credited at once
  // and not lost.
  if (!eye || !camera->inScene()) {
    creditCoins(value);
    return;
  }
  const engine::Vec3 counter = counterOffset(*eye);
  c->run([x, y, value, camera, counter] {
    // A random start of up to 0.3 seconds spreads out the shares of one coin. The camera's place
    // is read after this wait, so the share still starts from where the coin was taken.
    sleep(randomInt(0, 300) / 1000.0);
    const engine::Vec3 eyeAt = camera->worldPosition();
    engine::ObjectPtr share = engine::SceneObject::create("gem");
    // The share becomes a child of the camera, so its place is given relative to it: a coin at
    // (620, 340) under an eye at (500, 300, 1000) starts at (120, 40, -1000), and the flight keeps
    // pace with the moving view.
    share->setPosition({x - eyeAt.x, y - eyeAt.y, -eyeAt.z});
    auto madeCoin = registry().make<engine::AnimatedSprite>("AnimatedSprite");
    madeCoin->setAnimation(coinAnim());
    madeCoin->size = {coinSide, coinSide};
    madeCoin->play();
    engine::AnimatedSprite* coin = share->add(std::move(madeCoin));
    CGlowSprite* glow = addGlow(*share, "SpriteG2", "coin/glowOver", glowSide, 0.5f);
    camera->addChild(share);
    share->prepare();
    share->enterScene();

    // Out towards the counter on a wide arc, then into it.
    const engine::Vec3 from = share->position();
    const engine::Vec3 midway = (from + counter) * 0.5f;
    const float swingX = static_cast<float>(randomInt(-200, 200));
    const float swingY = static_cast<float>(randomInt(-200, 200));
    CMoveAction move(share, midway + engine::Vec3{swingX, swingY, 0.0f}, 0.3);
    move.start();
    sleep(0.3);
    const float landX = static_cast<float>(randomInt(-100, 100));
    const float landY = static_cast<float>(randomInt(-100, 100));
    // The same action is used again for the second leg, with a new target, duration and easing set
    // before it is restarted.
    move.to = counter + engine::Vec3{landX, landY, 0.0f};
    move.duration = 0.5;
    move.easing = EASING_OUT;
    move.start();
    // Its 0.8 seconds match the waits that follow, 0.3 + 0.2 + 0.3, so the glow and the coin
    // vanish together.
    CAnimatePropertyAction glowFade(glow, "alpha", 0.0, 0.8, EASING_OUT);
    glowFade.start();
    sleep(0.3);

    // Credited 0.2 seconds before the landing ends, which is 0.6 to 0.9 seconds after the flight's
    // task began, depending on the random start.
    creditCoins(value);

    sleep(0.2);
    CAnimatePropertyAction coinFade(coin, "alpha", 0.0, 0.3, EASING_OUT);
    CAnimatePropertyAction coinGrow(coin, "scale", engine::Vec2{2.0f, 2.0f}, 0.3, EASING_OUT);
    coinFade.start();
    coinGrow.start();
    // Lets the last fade finish while its actions still exist; only then is the share destroyed.
    sleep(0.3);
    core::destroy(share);
  });
}

// Both names make the same class and differ only so that one object can hold two glows found by
// name. Dropping the state here makes coinAnim() load again and counterOffset() work out its place
// anew for this engine.
void registerPickableClasses(engine::ComponentRegistry& registry) {
  for (const char* name : {"SpriteG", "SpriteG2"}) registry.add<CGlowSprite>(name, "Sprite").member("spin", &CGlowSprite::spin);
  storedState() = ModuleState{};
}

}  // namespace pickables
}  // namespace frame
