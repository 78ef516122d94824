/*
 * Builds the hero from fixed sizes and keeps his face and voice going. load makes the round body,
 * the body sprite, and a head that carries the blink animation and two pupils, then starts two
 * tasks, one for blinking and one for the look, and puts a sound handler on the collider.
 * eyesLookAt sets the stare to full and records the time and point; the look task holds that
 * stare, lets it fade and turns the pupils again through _eyesLookAt. The remove flag ends both
 * loops and stops the pupils from turning, so destroy sets it first.
 */
#include "entities/gadgettobbin.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "frame/collider2d.h"
#include "engine/Engine.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/AnimatedSprite.h"
#include "engine/render/Sprite.h"
#include "entities/bodypart.h"
#include "entities/gadgetrecord.h"
#include "entities/gadgetstruct.h"
#include "entities/herofigure.h"
#include "frame/core.h"
#include "frame/easing.h"
#include "frame/mthread.h"
#include "frame/sound.h"

namespace entities {

using nlohmann::json;

namespace {

// The part draws the menu figure's 512-unit art at 180: head, blink frames and pupil offsets
// scale with it, so the lids and pupils sit on the body's eyes.
constexpr float artScale = CGadgetTobbin::drawnSize / HeroFigures::bodySize;
constexpr float headHeight = HeroFigures::headHeight * artScale;
// With a scale of 180 / 512 ≈ 0.352 this comes to about (5.6, 2.8), and the second eye to about
// (57.7, 2.8).
constexpr engine::Vec2 eye1Offset{16.0f * artScale, 8.0f * artScale};
constexpr engine::Vec2 eye2Offset{164.0f * artScale, 8.0f * artScale};
constexpr float pupilSize = 12.0f;
constexpr float eye1Travel = 16.0f;
constexpr float eye2Travel = 10.0f;
// The pupils hold a look this long, then ease back at this rate per second.
constexpr double stareHold = 1.0;
// A full stare of 1 falling by 2 per second is gone after half a second.
constexpr double stareFade = 2.0;
// Pauses between blinks, seconds.
constexpr double blinkMin = 0.2;
constexpr double blinkMax = 10.0;

const char* const headName = "TobbinHead";

engine::ObjectPtr pupil(const std::string& name, engine::Vec2 offset) {
  engine::ObjectPtr eye = engine::SceneObject::create(name);
  auto sprite = engine::Engine::instance().components().make<engine::Sprite>("Sprite");
  sprite->shader = frame::core::getShader("tobbin_eye");
  sprite->size = {pupilSize, pupilSize};
  // The eye's resting place goes into the sprite's offset, which leaves the object's own position
  // free for _eyesLookAt to set as the shift from rest.
  sprite->offset = offset;
  eye->add(std::move(sprite));
  return eye;
}

}  // namespace

CGadgetTobbin::~CGadgetTobbin() {
  if (collider) collider->postSolve = nullptr;
}

// An impulse of 0.2 gives about 0.26, below the threshold and so silent; an impulse of 1 gives
// about 0.78 and is heard.
double CGadgetTobbin::ouchLoudness(double impulse) { return 1.0 - std::exp(-0.0125 * 120.0 * impulse); }

std::string CGadgetTobbin::getName() const { return "CGadgetTobbin"; }

const PropertyList& CGadgetTobbin::getProperties() const {
  static const PropertyList list =
      joinProperties(bodyPartProperties(ShapeProperty::notAnswered), CGadget::getProperties());
  return list;
}

json CGadgetTobbin::getProperty(const std::string& name) const {
  if (!so) return CGadget::getProperty(name);
  if (std::optional<json> shared = bodyPartProperty(*this, name, ShapeProperty::notAnswered)) return *shared;
  return CGadget::getProperty(name);
}

void CGadgetTobbin::setProperty(const std::string& name, const json& a, double b, double c) {
  if (!so) return CGadget::setProperty(name, a, b, c);
  if (!setBodyPartProperty(*this, name, a, b, ShapeProperty::notAnswered)) CGadget::setProperty(name, a, b, c);
}

json CGadgetTobbin::save() const {
  assert(so && "only a loaded hero has a record");
  json r = CGadget::save();
  saveBodyPart(*this, r);
  r["shape"] = "nil";
  // Adds back the structural inset to get the drawn size: a radius of 82 gives 82 × 2 + 16 = 180.
  const float diameter = collider->radius() * 2.0f + CGadgetStruct::colliderInset;
  r["size"] = vectorRecord(engine::Vec2{diameter, diameter});
  r["position"] = vectorRecord(so->worldPosition());
  if (!body->dynamic()) r["static"] = true;
  return r;
}

void CGadgetTobbin::load(const json& record, const std::optional<std::string>& name) {
  CGadget::load(record, name);
  engine::Engine& engine = engine::Engine::instance();
  engine::ComponentRegistry& registry = engine.components();
  // Decided once here for both picture and voice, so a later change of the run's hero does not
  // alter a loaded one.
  const bool doviro = run().runHero() == doviroHero;

  BodyPartBuild build;
  build.circle = true;
  build.colliderSize = {colliderSize, colliderSize};
  build.density = heroDensity;
  build.category = playerCategory;
  buildBodyPart(*this, objectName(record, name), build);
  body->setAngularDamping(heroAngularDamping);
  body->setLinearDamping(heroLinearDamping);

  tobbinEyesBlinkAnim = frame::core::loadAnim("anims/TobbinEyesRightBlink.anim", [](const std::string& texture) {
    return frame::core::makeShader(texture, platform::Blend::Add, 250, true);
  });
  auto madeSprite = registry.make<engine::Sprite>("Sprite");
  madeSprite->size = {drawnSize, drawnSize};
  madeSprite->shader =
      frame::core::getShader(doviro ? "doviro_right_body" : optionalText(record, "shader").value_or(""));
  sprite = so->add(std::move(madeSprite));

  engine::ObjectPtr head = engine::SceneObject::create(headName);
  auto blink = registry.make<engine::AnimatedSprite>("AnimatedSprite");
  blink->size = {HeroFigures::bodySize, HeroFigures::bodySize};
  // Shrinks the full-size blink frames to the drawn body, 512 × 180 / 512 = 180 units.
  blink->scale = {artScale, artScale};
  blink->setAnimation(tobbinEyesBlinkAnim);
  blink->restart();
  head->add(std::move(blink));
  head->setPosition({0.0f, headHeight, 0.0f});
  so->addChild(head);

  eyesThread = runTask(
      [this] {
        while (!remove) {
          // The pause must come before the lookup: the hero is spawned further down in load, and a
          // search made at once would find no head and end the task.
          frame::sleep(frame::randomf(blinkMin, blinkMax));
          // Looked up by path after each pause instead of being held, so the task also ends when
          // the head has left the scene.
          engine::SceneObject* found = frame::core::root()->findPath(so->name() + "/" + headName);
          if (!found) return;
          if (auto* sprite = found->get<engine::AnimatedSprite>()) sprite->restart();
        }
      },
      "tobbinBlink");

  // The head is not in the scene yet, so the pupils enter it together with the hero at the spawn
  // below.
  addEyesToHead(head);

  // Without a position the hero stays where his object was created. A depth in the record is not
  // read; z is 0.
  if (const std::optional<engine::Vec2> position = optionalVec2(record, "position"))
    so->setPosition({position->x, position->y, 0.0f});
  so->setAngle(static_cast<float>(numberOr(record, "rotation", 0.0)));
  frame::core::spawnObject(so);

  eyeStare = 0.0;
  remove = false;
  lastLookTime = engine.worldTime();
  eyeLookThread = runTask(
      [this] {
        while (!remove) {
          // The step is measured before the hold, so the second spent holding does not count
          // towards the fade. With steps of 0.02 s the stare then drops by 0.04 a round, from 1 to
          // 0 in 25 rounds.
          const double dt = frame::yield();
          if (engine::Engine::instance().worldTime() - lastLookTime < stareHold) frame::sleep(stareHold);
          eyeStare = std::max(0.0, eyeStare - stareFade * dt);
          // Applied again even when the stare has not changed, because the body may have turned
          // and the pupils are placed in its frame.
          if (lastLookPoint) _eyesLookAt(*lastLookPoint);
        }
      },
      "tobbinLook");

  ouch_ = std::make_shared<OuchState>(OuchState{doviro ? "doviro_ouch" : "tobbin_ouch", 0.0, 0});
  // Runs inside the physics step: it only plays a sound.
  collider->postSolve = [weak = std::weak_ptr<OuchState>(ouch_)](frame::CCollider2D&,
                                                                  const engine::ContactInfo& contact) {
    const std::shared_ptr<OuchState> ouch = weak.lock();
    if (!ouch) return;
    const double now = engine::Engine::instance().worldTime();
    if (now - ouch->lastOuch < ouchInterval || ouch->ouchCount > ouchLimit) return;
    const double loudness = ouchLoudness(contact.normalImpulse);
    // A hit too soft to hear leaves before the time and count change, so it does not use up one of
    // the hero's ouches.
    if (loudness <= ouchThreshold) return;
    frame::sound().playWithParams(ouch->ouchEffect, static_cast<float>(loudness));
    ouch->lastOuch = now;
    ++ouch->ouchCount;
  };
}

void CGadgetTobbin::destroy() {
  remove = true;
  CGadget::destroy();
  // Drops the part's hold on the state, so a handler call still to come would fail to lock it and
  // return.
  ouch_.reset();
  if (collider) collider->postSolve = nullptr;
  if (so) frame::core::destroy(so);
}

void CGadgetTobbin::addEyesToHead(const engine::ObjectPtr& head) {
  assert(head && "pupils need a head");
  tobbinEye1 = pupil("eye1", eye1Offset);
  tobbinEye2 = pupil("eye2", eye2Offset);
  head->addChild(tobbinEye1);
  head->addChild(tobbinEye2);
  // Children added to a head that is already in the scene have to be entered by hand; during load
  // this is skipped.
  if (head->inScene()) {
    tobbinEye1->enterScene();
    tobbinEye2->enterScene();
  }
}

void CGadgetTobbin::eyesLookAt(engine::Vec3 point) {
  lastLookTime = engine::Engine::instance().worldTime();
  lastLookPoint = point;
  // Full stare before turning: the look shows at once and is held, not shown when it fades.
  eyeStare = 1.0;
  _eyesLookAt(point);
}

void CGadgetTobbin::_eyesLookAt(engine::Vec3 point) {
  // Covers a call before load, when there is no body to take the angle from, as well as one after
  // removal.
  if (remove || !body) return;
  const float angle = body->angle();
  const auto eased = static_cast<float>(frame::EASING_IN(eyeStare));
  // Both pupils aim at the same point, each from its own centre and with its own travel, 16 for
  // the first and 10 for the second.
  if (tobbinEye1) tobbinEye1->setPosition(pupilShift(point, pupilCentre(*tobbinEye1), eye1Travel, eased, angle));
  if (tobbinEye2) tobbinEye2->setPosition(pupilShift(point, pupilCentre(*tobbinEye2), eye2Travel, eased, angle));
}

}  // namespace entities
