/*
 * Helpers that hang colliders, sprites and particle emitters on a loaded part, then drive those
 * emitters and draw the button's fuel gauge. Attaching comes first: attachThrustEffect hands back
 * raw emitter pointers, and the emission helpers accept them even when null, so a part without a
 * flame runs through the same calls. EmitterTweens carries the running tweens from one call to the
 * next; ignition and dying down both go through it, so the later one takes over. The gauge is
 * worked out as a layout and a colour before drawFuelGauge puts it on screen.
 */
#include "entities/thrusters.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "frame/collider2d.h"
#include "engine/gui/Gui.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Sprite.h"
#include "entities/gadgetfactory.h"
#include "entities/gadgetlib.h"
#include "entities/gadgetpropeller.h"
#include "entities/gadgetrecord.h"
#include "entities/gadgetsodacan.h"
#include "entities/gadgetthrust.h"
#include "entities/gadgetturbine.h"
#include "frame/core.h"
#include "frame/easing.h"
#include "frame/moveaction.h"
#include "platform/Log.h"

namespace entities {

namespace {

constexpr float shakeLimit = 0.04f;
// Where a dying plume's particles end up, world units per second on every axis.
constexpr float driftVelocity = 10.0f;
constexpr double driftSeconds = 2.0;

// The path is walked from the part's own object, so the effect must already hang under it. A
// missing object and an object without an emitter both end in one log line and null.
engine::ParticleEmitter* findEmitter(engine::SceneObject& part, const std::string& path) {
  engine::SceneObject* object = part.findPath(path);
  engine::ParticleEmitter* emitter = object ? object->get<engine::ParticleEmitter>() : nullptr;
  if (!emitter) platform::log("Thruster effect without emitter", part.name(), path);
  return emitter;
}

}  // namespace

void registerThrusterGadgets() {
  registerGadgetClass("CGadgetThrust", [] { return std::make_unique<CGadgetThrust>(); });
  registerGadgetClass("CGadgetTurbine", [] { return std::make_unique<CGadgetTurbine>(); });
  registerGadgetClass("CGadgetSodacan", [] { return std::make_unique<CGadgetSodacan>(); });
  registerGadgetClass("CGadgetPropeller", [] { return std::make_unique<CGadgetPropeller>(); });
}

// For a size of 100 by 200 the circle gets radius 40 and centre (0, 80). The size is required of
// the record; density, category and mask fall back to defaults.
void addHeadCollider(CGadget& part, const nlohmann::json& record) {
  assert(part.so && "the structural part is loaded first");
  const engine::Vec2 size = requireVec2(record, "size");
  auto head = engine::Engine::instance().components().make<frame::CCollider2D>("CCollider2D");
  head->setName("head");
  head->setCircle(0.8f * size.x * 0.5f, {0.0f, size.y * 0.5f - 20.0f});
  head->setDensity(static_cast<float>(numberOr(record, "density", 0.1)));
  head->setCategoryBits(static_cast<int>(numberOr(record, "category", CGadget::structualCategory)));
  head->setMaskBits(static_cast<int>(numberOr(record, "maskbits", 255)));
  // The part's object is in the scene: the collider joins its body as it is added.
  part.so->add(std::move(head));
}

// The object is placed, given its sprite and parented before it is prepared, and enters only if
// the part is already in the scene. The returned pointer does not own the sprite, which belongs to
// the new object.
engine::Sprite* addPicture(CGadget& part, const std::string& objectName, const std::string& shader,
                           engine::Vec2 size, engine::Vec2 offset, engine::Vec3 position) {
  assert(part.so && "the structural part is loaded first");
  engine::ObjectPtr object = engine::SceneObject::create(objectName);
  object->setPosition(position);
  auto sprite = engine::Engine::instance().components().make<engine::Sprite>("Sprite");
  sprite->shader = frame::core::getShader(shader);
  sprite->size = size;
  sprite->offset = offset;
  engine::Sprite* made = object->add(std::move(sprite));
  part.so->addChild(object);
  object->prepare();
  if (part.so->inScene()) object->enterScene();
  return made;
}

std::optional<double> catalogueWeldStrength(const CGadget& part) {
  const GadgetDef* entry = getGadgetByClass(part.gadgetClass);
  return entry ? entry->weldStrength : part.weldStrength;
}

ThrustEffect attachThrustEffect(engine::SceneObject& part, const std::string& prefab, engine::Vec3 position,
                                float angle, bool withFire) {
  ThrustEffect effect;
  frame::core::SpawnOptions options;
  options.wrapperName = "PEffectBox";
  // Entry waits until the box has its position, angle and parent; otherwise the effect would enter
  // the scene at the wrong place.
  options.enter = false;
  const frame::core::SpawnResult spawned = frame::core::spawn(prefab, options);
  // A missing prefab still gives the part its container: the thruster works without a flame.
  effect.box = spawned.wrapper ? spawned.wrapper : engine::SceneObject::create("PEffectBox");
  effect.box->setPosition(position);
  effect.box->setAngle(angle);
  part.addChild(effect.box);
  effect.box->prepare();
  if (part.inScene()) effect.box->enterScene();
  // Without withFire the fire emitter stays null and nothing is logged, since its absence is
  // expected.
  if (withFire) effect.fire = findEmitter(part, "PEffectBox/thrustpeffect/fire");
  effect.smoke = findEmitter(part, "PEffectBox/thrustpeffect/smoke");
  return effect;
}

// Constructor and destructor are defined here because the header only forward-declares CAction,
// and destroying the slots needs the complete type.
EmitterTweens::EmitterTweens() = default;
EmitterTweens::~EmitterTweens() = default;

void EmitterTweens::to(engine::ParticleEmitter* emitter, const std::string& member, const engine::Value& goal,
                       double seconds) {
  if (!emitter) return;
  // The pair of emitter and member is the key. A finished tween keeps its slot until the pair is
  // used again or clear is called, so the list grows with the number of pairs, not of calls.
  auto slot = std::find_if(slots_.begin(), slots_.end(),
                           [&](const Slot& s) { return s.emitter == emitter && s.member == member; });
  auto action = std::make_unique<frame::CAnimatePropertyAction>(emitter, member, goal, seconds);
  if (slot == slots_.end()) {
    slots_.push_back(Slot{emitter, member, std::move(action)});
    // push_back may move the storage, so the iterator is taken afresh before the start below uses
    // it.
    slot = std::prev(slots_.end());
  } else {
    // The old tween's runs die with it: only the new one moves the value.
    slot->action = std::move(action);
  }
  slot->action->start();
}

void EmitterTweens::clear() { slots_.clear(); }

void setEmitting(engine::ParticleEmitter* emitter, bool on) {
  if (emitter) emitter->setEmit(on);
}

// The rate is set to 0 before the tween starts, so the smoke builds up from nothing. Because it
// uses the same "emitRate" key as dieDown, relighting a dying thruster drops the fall to 0 still
// under way.
void igniteSmoke(EmitterTweens& tweens, engine::ParticleEmitter* smoke, double rate, double seconds) {
  if (!smoke) return;
  smoke->setEmit(true);
  smoke->setEmitRate(0.0f);
  tweens.to(smoke, "emitRate", engine::Value{rate}, seconds);
}

// The two emitters may differ, and a null one is skipped without affecting the other. Minimum and
// maximum velocity share one goal, so the random spread of new particles closes as they slow.
void dieDown(EmitterTweens& tweens, engine::ParticleEmitter* rateOf, double rateSeconds,
             engine::ParticleEmitter* velocityOf) {
  tweens.to(rateOf, "emitRate", engine::Value{0.0}, rateSeconds);
  const engine::Value drift{engine::Vec3{driftVelocity, driftVelocity, driftVelocity}};
  tweens.to(velocityOf, "spawnVelocityMin", drift, driftSeconds);
  tweens.to(velocityOf, "spawnVelocityMax", drift, driftSeconds);
}

// Full opacity takes one second to vanish; 0.3 lowered by 0.5 s stops at 0.
float fadeStep(float alpha, double seconds) { return std::max(0.0f, alpha - static_cast<float>(seconds)); }

float shakeAngle() { return static_cast<float>(frame::randomf(-shakeLimit, shakeLimit)); }

// The sprite's rotation is in degrees: the largest shake, 0.04 radians, becomes about 2.3.
void turnSprite(engine::Sprite* sprite, float radians) {
  if (sprite) sprite->rotation = radians * 180.0f / std::numbers::pi_v<float>;
}

// Offsets are drawn for a button of side 240 and scaled by k. A button at (100, 200) of side 120
// with half its fuel has k 0.5: the bar starts at (97, 184) and is 61 by 13, the frame starts at
// (92.5, 178), and the can moves to (205, 163) but keeps its size. The test on fullFuel also keeps
// the division away from zero.
FuelGaugeLayout fuelGaugeLayout(float x, float y, float size, double fuel, double fullFuel) {
  const float k = size / 240.0f;
  FuelGaugeLayout layout;
  if (fuel > 0.0 && fullFuel > 0.0)
    layout.bar = engine::GuiRect{x - 6.0f * k, y - 32.0f * k, 244.0f * k * static_cast<float>(fuel / fullFuel),
                                 26.0f * k};
  layout.frame = {x - 15.0f * k, y - 44.0f * k, 264.0f * k, 44.0f * k};
  layout.gasCan = {x + 210.0f * k, y - 74.0f * k, 76.8f, 93.6f};
  layout.button = {x, y, size, size};
  layout.keyIcon = CGadget::keyIconAt(x, y, size);
  return layout;
}

// The pulse swings by 0.2 at 20 radians per second, one beat in about 0.31 s. Red and green move
// together while blue and opacity stay put; from flashEnd on the colour is steady.
engine::Vec4 fuelGaugeColour(double t, double flashEnd) {
  engine::Vec4 colour{190.0f / 255.0f, 30.0f / 255.0f, 45.0f / 255.0f, 1.0f};
  if (t < flashEnd) {
    const auto pulse = static_cast<float>(0.2 * std::sin(20.0 * t));
    colour.x = 150.0f / 255.0f + pulse;
    colour.y = 50.0f / 255.0f + pulse;
  }
  return colour;
}

FuelGaugeShaders FuelGaugeShaders::load() {
  // The order follows the struct's members; swapping two would compile and show the wrong
  // pictures.
  return {frame::core::getShader("fuelindicator"), frame::core::getShader("gascan2"),
          frame::core::getShader("white")};
}

void drawFuelGauge(const FuelGaugeLayout& layout, const FuelGaugeShaders& shaders, engine::Vec4 colour,
                   const engine::ShaderPtr& button, bool canOnTop) {
  engine::Gui& gui = engine::Engine::instance().gui();
  // An empty tank has no bar, but its frame, can and button are still drawn. Each pushed colour is
  // popped again, so the caller's colour survives.
  if (layout.bar) {
    gui.pushColor(colour.x, colour.y, colour.z, colour.w);
    gui.rect(layout.bar->x, layout.bar->y, layout.bar->width, layout.bar->height, shaders.white);
    gui.popColor();
  }
  // The gauge's frame, can and button in white, whatever the caller draws in.
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  const auto draw = [&gui](const engine::GuiRect& r, const engine::ShaderPtr& shader) {
    gui.rect(r.x, r.y, r.width, r.height, shader);
  };
  draw(layout.frame, shaders.fuelindicator);
  // Later pictures cover earlier ones, so this order decides whether the can or the button is in
  // front.
  if (canOnTop) {
    draw(layout.button, button);
    draw(layout.gasCan, shaders.gascan2);
  } else {
    draw(layout.gasCan, shaders.gascan2);
    draw(layout.button, button);
  }
  gui.popColor();
}

}  // namespace entities
