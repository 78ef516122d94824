/*
 * Shows two heroes side by side in the menu and animates one: its head bobs, it blinks, and its
 * pupils glance at a point and drift back. createMenuFigures builds both figures, then bringToLife
 * points the shared body, head and eye members at the one that moves. headUpdate starts the
 * glances; eyesLookAt stores their point and time, which a cooperative task reads to hold and fade
 * the stare. The task uses this object, so destroyFigures and the destructor both stop it. The
 * saved "heroLocked" table tells which heroes are locked.
 */
#include "entities/herofigure.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "engine/render/AnimatedSprite.h"
#include "engine/render/Sprite.h"
#include "frame/core.h"
#include "frame/easing.h"
#include "frame/mthread.h"
#include "frame/vectormath.h"
#include "state/savedgame.h"

namespace entities {

namespace {

constexpr double pi = std::numbers::pi;

// The pupils' rest offsets from the head and how far they travel at full stare.
constexpr engine::Vec2 eye1Offset{16.0f, 8.0f};
constexpr engine::Vec2 eye2Offset{164.0f, 8.0f};
constexpr float eye1Travel = 65.0f;
constexpr float eye2Travel = 40.0f;
// A glance holds its stare this long, then fades at this rate per second.
constexpr double stareHold = 2.5;
// From 1 the stare reaches 0 in 1 / 0.6, about 1.7 seconds, so a glance lasts some 4.2 seconds in
// all.
constexpr double stareFade = 0.6;
// The head's bob: phase speed, and its sway and lift in world units.
constexpr double bobSpeed = 130.0 / 30.0 * pi;
constexpr float bobSway = 4.0f;
constexpr float bobLift = 7.0f;
// A blink and glance comes when a draw of 1..1000 falls below this: 4 in 1000 frames.
constexpr int glanceBelow = 5;
constexpr float glanceDistance = 500.0f;

// The locked hero's padlock and unlock badge, in the body's frame.
constexpr engine::Vec3 lockPosition{260.0f, -160.0f, 0.0f};
constexpr float lockSize = 256.0f;
constexpr engine::Vec3 badgePosition{-40.0f, -210.0f, 0.0f};
constexpr engine::Vec2 badgeSize{468.0f, 126.0f};

engine::ObjectPtr spriteObject(const std::string& name, const std::string& shader, engine::Vec2 size,
                               engine::Vec2 offset = {}) {
  engine::ObjectPtr object = engine::SceneObject::create(name);
  auto sprite = engine::Engine::instance().components().make<engine::Sprite>("Sprite");
  sprite->shader = frame::core::getShader(shader);
  sprite->size = size;
  sprite->offset = offset;
  object->add(std::move(sprite));
  return object;
}

// Hangs child under parent, entering the scene when the parent is in it.
void attach(const engine::ObjectPtr& parent, const engine::ObjectPtr& child, engine::Vec3 local) {
  parent->addChild(child);
  child->setPosition(local);
  if (parent->inScene()) {
    child->prepare();
    child->enterScene();
  }
}

}  // namespace

void defaultHeroLocks() {
  // A table already saved is kept, so calling this again does not lock a bought hero.
  if (state::savedgame().get("heroLocked").isTable()) return;
  // The order of the appends matters, since isHeroLocked reads the entry by hero number.
  frame::TablePtr locks = frame::newTable();
  locks->append(false);  // Tobbin is free
  locks->append(true);   // Doviro is bought
  state::savedgame().set("heroLocked", locks);
}

bool isHeroLocked(int hero) {
  const frame::TablePtr locks = state::savedgame().get("heroLocked").table();
  // Without a saved table no hero counts as locked, so the defaults have to be set first.
  return locks && locks->get(hero).truthy();
}

int liveHero(int selectedHero, bool doviroLocked) {
  // Any other choice, a locked Doviro included, falls back to Tobbin.
  return selectedHero == doviroHero && !doviroLocked ? doviroHero : tobbinHero;
}

const char* heroFigureName(int hero) { return hero == doviroHero ? "doviro" : "tobbin"; }

engine::Vec3 pupilShift(engine::Vec3 point, engine::Vec3 centre, float travel, float eased, float bodyAngle) {
  engine::Vec3 d = point - centre;
  // Depth is dropped before normalizing, so only the direction in the plane counts, not the
  // distance. A point 500 units along x with travel 65 and eased 0.5 shifts the pupil by (32.5, 0)
  // when the body is unturned.
  d.z = 0.0f;
  frame::normalize(d);
  frame::rotVec2(d, d, -bodyAngle);
  return d * (travel * eased);
}

engine::Vec3 pupilCentre(const engine::SceneObject& eye) {
  // The object's position alone is not the pupil's place: the picture is drawn at the sprite's
  // offset, turned with the eye. A shift already applied to the eye is part of the result.
  engine::Vec3 centre = eye.worldPosition();
  if (const auto* sprite = eye.get<engine::Sprite>()) {
    engine::Vec2 offset;
    frame::rotVec2(offset, sprite->offset, eye.worldAngle());
    centre.x += offset.x;
    centre.y += offset.y;
  }
  return centre;
}

// The task's function holds a pointer to this object, so it must not outlive it.
HeroFigures::~HeroFigures() { stopLookTask(); }

void HeroFigures::createMenuFigures(float y, int selectedHero, bool tobbinLocked, bool doviroLocked) {
  destroyFigures();
  const float selected = static_cast<float>(selectedHero);
  // The selected hero stands at x = 0: with hero 1 selected the figures are at 0 and
  // figureSpacing, with hero 2 at -figureSpacing and 0.
  engine::ObjectPtr tobbin = createTobbin("tobbin", figureSpacing * (1.0f - selected), y, tobbinLocked);
  engine::ObjectPtr doviro = createTobbin("doviro", figureSpacing * (2.0f - selected), y, doviroLocked);
  selectableHeros = {tobbin, doviro};
  // createTobbin leaves the members on the figure built last, so the live one is picked here, once
  // the list is filled.
  bringToLife(liveHero(selectedHero, doviroLocked));
}

engine::ObjectPtr HeroFigures::createTobbin(const std::string& name, float x, float y, bool locked) {
  engine::Engine& engine = engine::Engine::instance();
  tobbinEyesBlinkAnim = frame::core::loadAnim("anims/TobbinEyesRightBlink.anim", [](const std::string& texture) {
    return frame::core::makeShader(texture, platform::Blend::Alpha, 251, true);
  });

  tobbinBody = spriteObject("Hero_" + name, name + "_right_body", {bodySize, bodySize});
  tobbinBody->setPosition({x, y, 0.0f});
  frame::core::spawnObject(tobbinBody);

  tobbinHead = engine::SceneObject::create(name + "Head");
  auto blink = engine.components().make<engine::AnimatedSprite>("AnimatedSprite");
  blink->size = {bodySize, bodySize};
  blink->setAnimation(tobbinEyesBlinkAnim);
  blink->time = 0.1f;
  engine::AnimatedSprite* headSprite = tobbinHead->add(std::move(blink));
  attach(tobbinBody, tobbinHead, {0.0f, headHeight, 0.0f});

  addEyesToHead(tobbinHead);
  headSprite->restart();

  // Cleared before the task starts, or its loop would end at once after an earlier destroyFigures.
  // The second figure finds the task already running and shares it.
  remove = false;
  lastLookTime = engine.worldTime();
  startLookTask();

  if (locked) {
    attach(tobbinBody, spriteObject("lock", "padlock", {lockSize, lockSize}), lockPosition);
    attach(tobbinBody, spriteObject("button", "redbuttonunlock", badgeSize), badgePosition);
  }
  return tobbinBody;
}

void HeroFigures::addEyesToHead(const engine::ObjectPtr& head) {
  assert(head && "pupils need a head");
  tobbinEye1 = spriteObject("eye1", "tobbin_eye", {pupilSize, pupilSize}, eye1Offset);
  tobbinEye2 = spriteObject("eye2", "tobbin_eye", {pupilSize, pupilSize}, eye2Offset);
  // Both eyes sit at the head's origin because their rest places are in the sprites' offsets. The
  // object's position is thus the glance's shift alone, and zero means at rest.
  attach(head, tobbinEye1, {});
  attach(head, tobbinEye2, {});
  eyeStare = 0.0;
}

void HeroFigures::eyesLookAt(engine::Vec3 point) {
  // The task counts stareHold from this time and goes on aiming at this point while the stare
  // fades.
  lastLookTime = engine::Engine::instance().worldTime();
  lastLookPoint = point;
  // Full stare before turning: a glance shows at once rather than when the stare fades.
  eyeStare = 1.0;
  _eyesLookAt(point);
}

void HeroFigures::_eyesLookAt(engine::Vec3 point) {
  const auto eased = static_cast<float>(frame::EASING_INOUT(eyeStare));
  // The figure never turns, so no body angle applies.
  if (tobbinEye1) tobbinEye1->setPosition(pupilShift(point, pupilCentre(*tobbinEye1), eye1Travel, eased, 0.0f));
  if (tobbinEye2) tobbinEye2->setPosition(pupilShift(point, pupilCentre(*tobbinEye2), eye2Travel, eased, 0.0f));
}

void HeroFigures::headUpdate() {
  if (!tobbinHead) return;
  engine::Engine& engine = engine::Engine::instance();
  const double phase = bobSpeed * engine.worldTime();
  // The lift runs at the full phase, about 2.2 bobs a second, and the sway at half of it, so the
  // head bobs twice per swing. World time drives both, whatever the frame rate.
  tobbinHead->setPosition({bobSway * static_cast<float>(std::sin(phase / 2.0)),
                           headHeight + bobLift * static_cast<float>(std::cos(phase)), 0.0f});
  const int roll = 1 + static_cast<int>(frame::randomf(0.0, 1000.0));
  // The bob is already applied; only the blink and glance hang on the draw. At 60 calls a second,
  // 4 in 1000 means one about every 4 seconds.
  if (roll >= glanceBelow) return;
  auto* blink = tobbinHead->get<engine::AnimatedSprite>();
  if (!blink) return;
  blink->restart();
  const double a = frame::randomf(0.0, 2.0 * pi);
  // The target lies on a circle around the world's origin, not around the head.
  eyesLookAt({glanceDistance * static_cast<float>(std::sin(a)), glanceDistance * static_cast<float>(std::cos(a)), 0.0f});
}

void HeroFigures::bringToLife(int hero) {
  // Follows the order in which createMenuFigures fills the list; with no figures the members stay
  // as they are.
  const std::size_t index = hero == doviroHero ? 1 : 0;
  if (index >= selectableHeros.size()) return;
  tobbinBody = selectableHeros[index];
  const std::string name = heroFigureName(hero);
  // The names must match those given in createTobbin and addEyesToHead. A piece not found becomes
  // null, which headUpdate and _eyesLookAt pass over.
  engine::SceneObject* head = tobbinBody->findPath(name + "Head");
  tobbinHead = head ? head->shared() : nullptr;
  engine::SceneObject* eye1 = head ? head->findPath("eye1") : nullptr;
  engine::SceneObject* eye2 = head ? head->findPath("eye2") : nullptr;
  tobbinEye1 = eye1 ? eye1->shared() : nullptr;
  tobbinEye2 = eye2 ? eye2->shared() : nullptr;
}

void HeroFigures::destroyFigures() {
  for (const engine::ObjectPtr& figure : selectableHeros) frame::core::destroy(figure);
  selectableHeros.clear();
  tobbinBody.reset();
  tobbinHead.reset();
  tobbinEye1.reset();
  tobbinEye2.reset();
  lastLookPoint.reset();
  // The flag makes the loop return at its next check; stopLookTask also kills the task and drops
  // the handle, so that startLookTask can start a new one.
  remove = true;
  stopLookTask();
}

void HeroFigures::startLookTask() {
  if (!lookTask_.expired()) return;
  lookTask_ = frame::mthread().run(
      [this] {
        while (!remove) {
          const double dt = frame::yield();
          // The figures may have been destroyed during the yield, so the flag is tested again
          // before anything is touched.
          if (remove) return;
          const double now = engine::Engine::instance().worldTime();
          if (now - lastLookTime > stareHold) {
            // After the hold, a step of 0.5 seconds takes a full stare to 0.7; the clamp keeps the
            // last step from going below 0.
            eyeStare = std::max(0.0, eyeStare - stareFade * dt);
            if (lastLookPoint) _eyesLookAt(*lastLookPoint);
          } else {
            eyeStare = 1.0;
          }
        }
      },
      "heroFigureEyes");
}

void HeroFigures::stopLookTask() {
  // The handle is weak, so a task that has already gone is skipped and a second call does no harm.
  if (frame::ThreadPtr task = lookTask_.lock()) frame::mthread().kill(task);
  lookTask_.reset();
}

}  // namespace entities
