#include "entities/gadgetthrust.h"

#include <cassert>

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

constexpr double smokeRate = 40.0;

}  // namespace

std::string CGadgetThrust::getName() const { return "CGadgetThrust"; }

const PropertyList& CGadgetThrust::getProperties() const {
  static const PropertyList list = joinProperties(chargeDescriptors(), CGadget::getProperties());
  return list;
}

json CGadgetThrust::getProperty(const std::string& name) const {
  if (std::optional<json> setting = chargeSetting(name, fuel, power, delay)) return *setting;
  return CGadgetStruct::getProperty(name);
}

void CGadgetThrust::setProperty(const std::string& name, const json& a, double b, double c) {
  if (!setChargeSetting(name, a, fuel, power, delay)) CGadgetStruct::setProperty(name, a, b, c);
}

void CGadgetThrust::setSelected(bool selected) {
  if (spBody)
    spBody->color = selected ? engine::Vec4{1.0f, 0.5f, 0.5f, 1.0f} : engine::Vec4{1.0f, 1.0f, 1.0f, 1.0f};
}

json CGadgetThrust::save() const {
  json r = CGadgetStruct::save();
  saveCharge(r, fuel, power, delay);
  if (spBody && spBody->shader) r["body"] = spBody->shader->name;
  return r;
}

void CGadgetThrust::load(const json& record, const std::optional<std::string>& name) {
  CGadgetStruct::load(record, name);
  loadCharge(record, fuel, power, delay);
  addHeadCollider(*this, record);
  const ThrustEffect effect = attachThrustEffect(*so, "prefabs/rocketthrust.prefab");
  firePS = effect.fire;
  smokePS = effect.smoke;
  spBody = addPicture(*this, "rocketbody", optionalText(record, "body").value_or("rocket_body_01"), {95.0f, 190.0f},
                      {0.0f, 16.0f}, {0.0f, 25.0f, 0.0f});
  spStick = addPicture(*this, "rocketstick", "rocket_stick_01", {20.0f, 70.0f}, {}, {0.0f, -80.0f, 0.0f});
  alpha = 1.0f;
  button = frame::core::getShader("btn_rocket_off");
  buttonActive = frame::core::getShader("btn_rocket_on");
  weldStrength = catalogueWeldStrength(*this);
}

void CGadgetThrust::destroy() {
  tweens_.clear();
  CGadgetStruct::destroy();
}

void CGadgetThrust::doUpdateFixed(double dt) {
  if (state == "off") {
    if (!touchButton(buttonX, buttonY, buttonSize, buttonSize)) return;
    state = "startup";
    frame::sound().play("rocket");
    runTask(
        [this] {
          igniteSmoke(tweens_, smokePS, smokeRate, delay);
          frame::sleep(delay);
          state = "on";
          setEmitting(firePS, true);
          if (firePS) firePS->setVelocitySource(body);
        },
        "rocketIgnition");
  } else if (state == "on") {
    assert(body && "a lit rocket is loaded");
    body->applyLocalForce({0.0f, static_cast<float>(power / dt)}, thrustPoint);
    fuel -= power * dt;
    if (fuel <= 0.0) {
      state = "empty";
      setEmitting(firePS, false);
      dieDown(tweens_, smokePS, 2.5, smokePS);
    }
  }
}

void CGadgetThrust::doUI(float x, float y, float size, int) {
  engine::Gui& gui = engine::Engine::instance().gui();
  if (state == "off") {
    gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
    gui.rect(x, y, size, size, button);
    // Its key, until it is pressed: where keys fly the craft, a rocket has one like any button.
    const engine::Vec2 key = keyIconAt(x, y, size);
    renderHardwareButton(key.x, key.y);
  } else if (state == "startup" || state == "on") {
    gui.setColor(1.0f, 1.0f, 1.0f, alpha);
    gui.rect(x, y, size, size, buttonActive);
    gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
    alpha = fadeStep(alpha);
    if (state == "startup") {
      // The rocket shakes while it lights; it keeps the last angle.
      const float angle = shakeAngle();
      turnSprite(spBody, angle);
      turnSprite(spStick, 2.0f * angle);
    }
  }
}

}  // namespace entities
