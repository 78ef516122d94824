/*
 * Runs an engine that pushes for as long as its button is held and fuel remains. doUpdateFixed
 * moves between off, on and nofuel: a touch lights it, a release puts it back to off, from where
 * it can be lit again, and an empty tank ends the burn. animate and doUI read that state to shake
 * the body, fade the button or draw the charge. The smoke tweens and the sound loop outlast a
 * single step, so destroy ends them before the base class takes the part down.
 */
#include "entities/gadgetturbine.h"

#include <cassert>

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "entities/gadgetrecord.h"
#include "entities/herofigure.h"
#include "frame/core.h"
#include "frame/sound.h"

namespace entities {

using nlohmann::json;

namespace {

constexpr double smokeRate = 40.0;
constexpr double ignitionSeconds = 1.0;
constexpr double fireRate = 150.0;
// Doviro's turbines burn half the fuel for the same push.
constexpr double doviroEfficiency = 0.5;

}  // namespace

std::string CGadgetTurbine::getName() const { return "CGadgetTurbine"; }

const PropertyList& CGadgetTurbine::getProperties() const {
  static const PropertyList list =
      joinProperties({{"power", PropertyType::Float}, {"fuel", PropertyType::Float}}, CGadget::getProperties());
  return list;
}

void CGadgetTurbine::setSelected(bool selected) {
  if (spBody)
    spBody->color = selected ? engine::Vec4{1.0f, 0.5f, 0.5f, 1.0f} : engine::Vec4{1.0f, 1.0f, 1.0f, 1.0f};
}

void CGadgetTurbine::load(const json& record, const std::optional<std::string>& name) {
  CGadgetStruct::load(record, name);
  fuel = requireNumber(record, "fuel");
  // Keeps the amount at loading, since fuel itself is used up while running.
  fullFuel = fuel;
  power = requireNumber(record, "power");
  addHeadCollider(*this, record);
  const ThrustEffect effect = attachThrustEffect(*so, "prefabs/rocketthrust.prefab", {0.0f, -55.0f, 0.0f});
  firePS = effect.fire;
  smokePS = effect.smoke;
  spBody = addPicture(*this, "rocketbody", "turbine_03", {124.58667f, 274.77335f}, {0.0f, 16.0f}, {});
  alpha = 1.0f;
  button = frame::core::getShader("btn_rocket_off");
  buttonActive = frame::core::getShader("btn_rocket_on");
  gauge = FuelGaugeShaders::load();
  weldStrength = catalogueWeldStrength(*this);
  efficiencyFactor = run().runHero() == doviroHero ? doviroEfficiency : 1.0;
}

void CGadgetTurbine::destroy() {
  stopLoop();
  // Dropped before the part goes, so no tween is left working on its smoke emitter.
  tweens_.clear();
  CGadgetStruct::destroy();
}

void CGadgetTurbine::stopLoop() {
  if (soundLoop) soundLoop->stop();
  // Forgetting the loop makes a second call harmless, as when destroy follows a release.
  soundLoop.reset();
}

void CGadgetTurbine::animate(double seconds) {
  // A dry turbine's button fades out; a running one shakes.
  if (state == ChargedState::nofuel)
    alpha = fadeStep(alpha, seconds);
  else if (state == ChargedState::on)
    turnSprite(spBody, shakeAngle());
}

void CGadgetTurbine::doUpdateFixed(double dt) {
  const double oxygen = run().runOxygen();
  if (state == ChargedState::off) {
    if (!touchButton(buttonX, buttonY, buttonSize, buttonSize)) return;
    state = ChargedState::on;
    igniteSmoke(tweens_, smokePS, smokeRate, ignitionSeconds);
    setEmitting(firePS, true);
    if (firePS) firePS->setVelocitySource(body);
    soundLoop = frame::sound().playWithParams("turbine_loop", static_cast<float>(oxygen), 0.0f, 1.0f, true);
    // The lighting step gives no push and burns no fuel; both begin with the next step.
    return;
  }
  if (state != ChargedState::on) return;
  assert(body && "a running turbine is loaded");
  // Dividing by dt makes the impulse of one step oxygen × power: power 10 at dt 0.02 gives a force
  // of 500 at full oxygen 1, and 500 × 0.02 = 10.
  body->applyLocalForce({0.0f, static_cast<float>(oxygen * power / dt)}, thrustPoint);
  // Oxygen plays no part here, so thin air weakens the push without saving fuel. Power 10 at dt
  // 0.02 burns 0.2 a step, or 0.1 at an efficiency factor of 0.5.
  fuel -= power * dt * efficiencyFactor;
  if (firePS) firePS->setEmitRate(static_cast<float>(fireRate * oxygen));
  if (soundLoop) soundLoop->setVolume(static_cast<float>(oxygen));
  if (fuel <= 0.0) {
    state = ChargedState::nofuel;
    setEmitting(firePS, false);
    dieDown(tweens_, smokePS, 2.5, smokePS);
    stopLoop();
    frame::sound().play("turbine_end");
  }
  // Also in the step the fuel ran out: a released button leaves the turbine "off".
  if (!touchButton(buttonX, buttonY, buttonSize, buttonSize)) {
    state = ChargedState::off;
    setEmitting(firePS, false);
    // A release cuts the smoke at once, unlike running dry, where it dies down over 2.5 s.
    setEmitting(smokePS, false);
    stopLoop();
  }
}

void CGadgetTurbine::doUI(float x, float y, float size, int) {
  engine::Gui& gui = engine::Engine::instance().gui();
  if (state == ChargedState::nofuel) {
    // The colour is pushed for this one picture and must be popped again, or the fade would spread
    // to whatever is drawn next.
    gui.pushColor(1.0f, 1.0f, 1.0f, alpha);
    gui.rect(x, y, size, size, buttonActive);
    gui.popColor();
    return;
  }
  // A running turbine's can is drawn over its button.
  drawCharge(x, y, size, true);
}

}  // namespace entities
