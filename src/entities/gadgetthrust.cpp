/*
 * Supplies the rocket's own pieces to the shared burn: pictures, flame, button shaders, sounds and
 * the way it shakes. load builds the structural part first, because the nose collider, effects and
 * pictures attach to it.
 */
#include "entities/gadgetthrust.h"

#include "engine/render/Sprite.h"
#include "entities/gadgetrecord.h"
#include "frame/core.h"
#include "frame/sound.h"

namespace entities {

using nlohmann::json;

namespace {

constexpr double smokeRate = 40.0;

}  // namespace

std::string CGadgetThrust::getName() const { return "CGadgetThrust"; }

void CGadgetThrust::setSelected(bool selected) {
  // The picture is null until load has added it, so selecting an unloaded rocket does nothing.
  if (spBody)
    spBody->color = selected ? engine::Vec4{1.0f, 0.5f, 0.5f, 1.0f} : engine::Vec4{1.0f, 1.0f, 1.0f, 1.0f};
}

json CGadgetThrust::save() const {
  json r = CBurnThruster::save();
  if (spBody && spBody->shader) r["body"] = spBody->shader->name;
  return r;
}

void CGadgetThrust::load(const json& record, const std::optional<std::string>& name) {
  CGadgetStruct::load(record, name);
  loadBurn(record);
  addHeadCollider(*this, record);
  const ThrustEffect effect = attachThrustEffect(*so, "prefabs/rocketthrust.prefab");
  firePS = effect.fire;
  smokePS = effect.smoke;
  spBody = addPicture(*this, "rocketbody", optionalText(record, "body").value_or("rocket_body_01"), {95.0f, 190.0f},
                      {0.0f, 16.0f}, {0.0f, 25.0f, 0.0f});
  spStick = addPicture(*this, "rocketstick", "rocket_stick_01", {20.0f, 70.0f}, {}, {0.0f, -80.0f, 0.0f});
  button = frame::core::getShader("btn_rocket_off");
  buttonActive = frame::core::getShader("btn_rocket_on");
  // Assigned after the structural load, so the catalogue's value replaces any strength set there.
  weldStrength = catalogueWeldStrength(*this);
}

CBurnThruster::Burn CGadgetThrust::burn() const { return {smokeRate, 1.0f, "rocketIgnition"}; }

void CGadgetThrust::pressed() { frame::sound().play("rocket"); }

void CGadgetThrust::burntOut() {
  setEmitting(firePS, false);
  // The flame was cut at once above, while the smoke thins out through a tween kept in tweens_.
  dieDown(tweens_, smokePS, 2.5, smokePS);
}

void CGadgetThrust::shake(float angle) {
  // An angle of 0.1 turns the body by 0.1 and the stick by 0.2.
  turnSprite(spBody, angle);
  turnSprite(spStick, 2.0f * angle);
}

}  // namespace entities
