/*
 * Fills in what the shared burn leaves to this thruster: the effect, the button pictures, the
 * burn's settings, the opening sound and the ending. Load keeps the effect's two emitters, which
 * the ending needs.
 */
#include "entities/gadgetsodacan.h"

#include <numbers>

#include "frame/core.h"
#include "frame/sound.h"

namespace entities {

using nlohmann::json;

namespace {

constexpr double fizzRate = 20.0;

}  // namespace

std::string CGadgetSodacan::getName() const { return "CGadgetSodacan"; }

void CGadgetSodacan::load(const json& record, const std::optional<std::string>& name) {
  CGadgetStruct::load(record, name);
  loadBurn(record);
  // The angle is in radians; pi turns the spray by half a turn.
  const ThrustEffect effect = attachThrustEffect(*so, "prefabs/sodathrust.prefab", {}, std::numbers::pi_v<float>);
  firePS = effect.fire;
  smokePS = effect.smoke;
  button = frame::core::getShader("btn_soda_off");
  buttonActive = frame::core::getShader("btn_soda_on");
}

CBurnThruster::Burn CGadgetSodacan::burn() const { return {fizzRate, -1.0f, "sodaOpening"}; }

// The catalogue has no opening sound yet: this is a logged no-op until it has.
void CGadgetSodacan::lit() { frame::sound().play("soda_open"); }

void CGadgetSodacan::burntOut() {
  // The smoke stops emitting at once, while the fire emitter is left to dieDown.
  setEmitting(smokePS, false);
  dieDown(tweens_, firePS, 1.0, smokePS);
}

void CGadgetSodacan::shake(float angle) { turnSprite(sprite, angle); }

}  // namespace entities
