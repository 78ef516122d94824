#pragma once
// What the four thrusters (rocket, turbine, soda can, propeller) share: the flame effect each
// hangs under its part, tweens of that effect's emitters, the fading button, the shake, the
// fuel gauge of the refuellable ones; and the registration of their classes with the factory.
// Main thread only, never during a physics callback.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Value.h"
#include "engine/gui/ButtonTracker.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneObject.h"
#include "entities/gadget.h"

namespace engine {
class ParticleEmitter;
class Sprite;
}  // namespace engine
namespace frame {
class CAction;
}

namespace entities {

// Makes "CGadgetThrust", "CGadgetTurbine", "CGadgetSodacan" and "CGadgetPropeller" buildable
// from vehicle files. At start-up, on the main thread.
void registerThrusterGadgets();

// Adds the nose collider of a rocket or turbine to the loaded part: a second collider "head" on
// the part's object and body, a circle 0.8 × the record's width across, at (0, height / 2 − 20)
// in the part's frame, with the record's density (0.1), category (1) and mask (255). Only the
// first collider joins a craft's group, so the nose keeps group 0.
void addHeadCollider(CGadget& part, const nlohmann::json& record);

// Adds a child object of that name at a local position under the part's object, with a sprite of
// the named shader, size and offset (world units); enters it when the part is in the scene.
engine::Sprite* addPicture(CGadget& part, const std::string& objectName, const std::string& shader,
                           engine::Vec2 size, engine::Vec2 offset, engine::Vec3 position);

// The weld strength of the catalogue entry of the part's class, or the part's own when the
// catalogue has no entry of that class: thrusters are as strong as their kind, whatever their
// record says.
std::optional<double> catalogueWeldStrength(const CGadget& part);

// The effect container "PEffectBox" of a thruster and the emitters found under it; an emitter
// the prefab lacks is null (and logged), and the thruster runs without it.
struct ThrustEffect {
  engine::ObjectPtr box;
  engine::ParticleEmitter* fire = nullptr;
  engine::ParticleEmitter* smoke = nullptr;
};

// Builds prefab into a new "PEffectBox" at a local position and angle (radians) under the
// part's object, enters it into the scene and finds "PEffectBox/thrustpeffect/smoke" and, when
// withFire, ".../fire" from the part's object.
ThrustEffect attachThrustEffect(engine::SceneObject& part, const std::string& prefab, engine::Vec3 position = {},
                                float angle = 0.0f, bool withFire = true);

// Tweens of emitter members by name ("emitRate", "spawnVelocityMin", ...): one runs per emitter
// and member, and a new one of the same pair replaces it, so an ignition and a dying-down never
// pull one value two ways. The owner keeps this as long as its emitters' tweens may run.
class EmitterTweens {
 public:
  EmitterTweens();
  ~EmitterTweens();
  EmitterTweens(const EmitterTweens&) = delete;
  EmitterTweens& operator=(const EmitterTweens&) = delete;

  // Tweens the member to goal over seconds; nothing for a null emitter.
  void to(engine::ParticleEmitter* emitter, const std::string& member, const engine::Value& goal, double seconds);
  // Ends every tween where it stands.
  void clear();

 private:
  struct Slot {
    engine::ParticleEmitter* emitter;
    std::string member;
    std::unique_ptr<frame::CAction> action;
  };
  std::vector<Slot> slots_;
};

// Switches an emitter on or off; nothing for a null one.
void setEmitting(engine::ParticleEmitter* emitter, bool on);
// An ignition's smoke: on at emit rate 0, tweened to rate over seconds.
void igniteSmoke(EmitterTweens& tweens, engine::ParticleEmitter* smoke, double rate, double seconds);
// A thruster running dry: rateOf's emit rate to 0 over rateSeconds, velocityOf's spawn
// velocities both to 10 on every axis over 2 s (the plume slows to a drift).
void dieDown(EmitterTweens& tweens, engine::ParticleEmitter* rateOf, double rateSeconds,
             engine::ParticleEmitter* velocityOf);

// A fading button's opacity seconds later: lowered by the seconds, not below 0.
float fadeStep(float alpha, double seconds);
// The angle of a shaking thruster, radians, uniform in [−0.04, 0.04], from the engine's random.
float shakeAngle();
// Turns a sprite's picture by an angle in radians about its object.
void turnSprite(engine::Sprite* sprite, float radians);

// Where the refuellable thrusters draw their button and gauge for a button at GUI (x, y) of side
// size: the gauge bar (none at fuel 0 or less), its frame, the gas can (not scaled), the button
// and the key icon's corner.
struct FuelGaugeLayout {
  std::optional<engine::GuiRect> bar;
  engine::GuiRect frame, gasCan, button;
  engine::Vec2 keyIcon;
};
FuelGaugeLayout fuelGaugeLayout(float x, float y, float size, double fuel, double fullFuel);
// The bar's colour at world time t: dark red, pulsing while t is before flashEnd.
engine::Vec4 fuelGaugeColour(double t, double flashEnd);

// The pictures of a fuel gauge.
struct FuelGaugeShaders {
  engine::ShaderPtr fuelindicator, gascan2, white;
  static FuelGaugeShaders load();
};
// Draws the bar, the frame, then the gas can and the button picture of a refuellable thruster
// (the can last when canOnTop). Inside onRenderGUI.
void drawFuelGauge(const FuelGaugeLayout& layout, const FuelGaugeShaders& shaders, engine::Vec4 colour,
                   const engine::ShaderPtr& button, bool canOnTop = false);

}  // namespace entities
