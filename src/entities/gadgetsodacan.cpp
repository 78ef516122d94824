#include "entities/gadgetsodacan.h"

#include <cassert>
#include <numbers>

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "entities/gadgetrecord.h"
#include "frame/core.h"
#include "frame/mthread.h"
#include "frame/sound.h"

namespace entities {

using nlohmann::json;

namespace {

constexpr double fizzRate = 20.0;

}  // namespace

std::string CGadgetSodacan::getName() const { return "CGadgetSodacan"; }

const PropertyList& CGadgetSodacan::getProperties() const {
  static const PropertyList list = joinProperties(chargeDescriptors(), CGadget::getProperties());
  return list;
}

json CGadgetSodacan::getProperty(const std::string& name) const {
  if (std::optional<json> setting = chargeSetting(name, fuel, power, delay)) return *setting;
  return CGadgetStruct::getProperty(name);
}

void CGadgetSodacan::setProperty(const std::string& name, const json& a, double b, double c) {
  if (!setChargeSetting(name, a, fuel, power, delay)) CGadgetStruct::setProperty(name, a, b, c);
}

json CGadgetSodacan::save() const {
  json r = CGadgetStruct::save();
  saveCharge(r, fuel, power, delay);
  return r;
}

void CGadgetSodacan::load(const json& record, const std::optional<std::string>& name) {
  CGadgetStruct::load(record, name);
  loadCharge(record, fuel, power, delay);
  const ThrustEffect effect = attachThrustEffect(*so, "prefabs/sodathrust.prefab", {}, std::numbers::pi_v<float>);
  firePS = effect.fire;
  smokePS = effect.smoke;
  alpha = 1.0f;
  button = frame::core::getShader("btn_soda_off");
  buttonActive = frame::core::getShader("btn_soda_on");
}

void CGadgetSodacan::destroy() {
  tweens_.clear();
  CGadgetStruct::destroy();
}

void CGadgetSodacan::doUpdateFixed(double dt) {
  if (state == "off") {
    if (!touchButton(buttonX, buttonY, buttonSize, buttonSize)) return;
    state = "startup";
    runTask(
        [this] {
          igniteSmoke(tweens_, smokePS, fizzRate, delay);
          frame::sleep(delay);
          state = "on";
          // The catalogue has no opening sound yet: this is a logged no-op until it has.
          frame::sound().play("soda_open");
          setEmitting(firePS, true);
          if (firePS) firePS->setVelocitySource(body);
        },
        "sodaOpening");
  } else if (state == "on") {
    assert(body && "an open can is loaded");
    body->applyLocalForce({0.0f, static_cast<float>(-power / dt)}, thrustPoint);
    fuel -= power * dt;
    if (fuel <= 0.0) {
      state = "empty";
      setEmitting(smokePS, false);
      dieDown(tweens_, firePS, 1.0, smokePS);
    }
  }
}

void CGadgetSodacan::doUI(float x, float y, float size, int) {
  engine::Gui& gui = engine::Engine::instance().gui();
  if (state == "off") {
    gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
    gui.rect(x, y, size, size, button);
    // Its key, until it is pressed, as on every button.
    const engine::Vec2 key = keyIconAt(x, y, size);
    renderHardwareButton(key.x, key.y);
  } else if (state == "startup" || state == "on") {
    gui.setColor(1.0f, 1.0f, 1.0f, alpha);
    gui.rect(x, y, size, size, buttonActive);
    gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
    alpha = fadeStep(alpha);
    if (state == "startup") turnSprite(sprite, shakeAngle());
  }
}

}  // namespace entities
