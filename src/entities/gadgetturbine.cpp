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

json CGadgetTurbine::getProperty(const std::string& name) const {
  if (name == "power") return power;
  if (name == "fuel") return fuel;
  return CGadgetStruct::getProperty(name);
}

void CGadgetTurbine::setProperty(const std::string& name, const json& a, double b, double c) {
  const double value = a.is_number() ? a.get<double>() : 0.0;
  if (name == "power") {
    power = value;
  } else if (name == "fuel") {
    fuel = value;
  } else {
    CGadgetStruct::setProperty(name, a, b, c);
  }
}

void CGadgetTurbine::setSelected(bool selected) {
  if (spBody)
    spBody->color = selected ? engine::Vec4{1.0f, 0.5f, 0.5f, 1.0f} : engine::Vec4{1.0f, 1.0f, 1.0f, 1.0f};
}

json CGadgetTurbine::save() const {
  json r = CGadgetStruct::save();
  r["fuel"] = fuel;
  r["power"] = power;
  return r;
}

void CGadgetTurbine::load(const json& record, const std::optional<std::string>& name) {
  CGadgetStruct::load(record, name);
  fuel = requireNumber(record, "fuel");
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
  tweens_.clear();
  CGadgetStruct::destroy();
}

void CGadgetTurbine::stopLoop() {
  if (soundLoop) soundLoop->stop();
  soundLoop.reset();
}

void CGadgetTurbine::doUpdateFixed(double dt) {
  const double oxygen = run().runOxygen();
  if (state == "off") {
    if (!touchButton(buttonX, buttonY, buttonSize, buttonSize)) return;
    state = "on";
    igniteSmoke(tweens_, smokePS, smokeRate, ignitionSeconds);
    setEmitting(firePS, true);
    if (firePS) firePS->setVelocitySource(body);
    soundLoop = frame::sound().playWithParams("turbine_loop", static_cast<float>(oxygen), 0.0f, 1.0f, true);
    return;
  }
  if (state != "on") return;
  assert(body && "a running turbine is loaded");
  body->applyLocalForce({0.0f, static_cast<float>(oxygen * power / dt)}, thrustPoint);
  fuel -= power * dt * efficiencyFactor;
  if (firePS) firePS->setEmitRate(static_cast<float>(fireRate * oxygen));
  if (soundLoop) soundLoop->setVolume(static_cast<float>(oxygen));
  if (fuel <= 0.0) {
    state = "nofuel";
    setEmitting(firePS, false);
    dieDown(tweens_, smokePS, 2.5, smokePS);
    stopLoop();
    frame::sound().play("turbine_end");
  }
  // Also in the step the fuel ran out: a released button leaves the turbine "off".
  if (!touchButton(buttonX, buttonY, buttonSize, buttonSize)) {
    state = "off";
    setEmitting(firePS, false);
    setEmitting(smokePS, false);
    stopLoop();
  }
}

void CGadgetTurbine::doUI(float x, float y, float size, int) {
  engine::Engine& engine = engine::Engine::instance();
  engine::Gui& gui = engine.gui();
  if (state == "nofuel") {
    gui.setColor(1.0f, 1.0f, 1.0f, alpha);
    gui.rect(x, y, size, size, buttonActive);
    gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
    alpha = fadeStep(alpha);
    return;
  }
  const bool running = state == "on";
  const FuelGaugeLayout layout = fuelGaugeLayout(x, y, size, fuel, fullFuel);
  // A running turbine's can is drawn over its button.
  drawFuelGauge(layout, gauge, fuelGaugeColour(engine.worldTime(), flashEnd), running ? buttonActive : button,
                running);
  renderHardwareButton(layout.keyIcon.x, layout.keyIcon.y);
  // The turbine shakes while it runs.
  if (running) turnSprite(spBody, shakeAngle());
}

void CGadgetTurbine::refuel() {
  fuel = fullFuel;
  flashEnd = engine::Engine::instance().worldTime() + refuelFlash;
  if (state == "nofuel") {
    state = "off";
    alpha = 1.0f;
  }
}

}  // namespace entities
