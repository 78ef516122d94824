/*
 * Runs a one-way state machine from off through startup and on to empty. The fixed step reads the
 * button and starts a task that waits out the delay and then switches to on; later fixed steps
 * push and burn until the fuel is gone. Drawing and animation only read that state, apart from
 * fading alpha, and the subclass supplies its own values and effects through burn() and the hooks.
 */
#include "entities/burnthruster.h"

#include <cassert>

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/RigidBody.h"
#include "entities/gadgetrecord.h"
#include "frame/mthread.h"

namespace entities {

using nlohmann::json;

const PropertyList& CBurnThruster::getProperties() const {
  static const PropertyList list = joinProperties(
      {{"power", PropertyType::Float}, {"delay", PropertyType::Float}, {"fuel", PropertyType::Float}},
      CGadget::getProperties());
  return list;
}

json CBurnThruster::getProperty(const std::string& name) const {
  if (name == "power") return power;
  if (name == "delay") return delay;
  if (name == "fuel") return fuel;
  return CGadgetStruct::getProperty(name);
}

void CBurnThruster::setProperty(const std::string& name, const json& a, double b, double c) {
  const double value = a.is_number() ? a.get<double>() : 0.0;
  if (name == "power")
    power = value;
  else if (name == "delay")
    delay = value;
  else if (name == "fuel")
    fuel = value;
  else
    CGadgetStruct::setProperty(name, a, b, c);
}

json CBurnThruster::save() const {
  json r = CGadgetStruct::save();
  r["fuel"] = fuel;
  r["power"] = power;
  r["delay"] = delay;
  return r;
}

void CBurnThruster::loadBurn(const json& record) {
  fuel = requireNumber(record, "fuel");
  power = requireNumber(record, "power");
  delay = requireNumber(record, "delay");
  alpha = 1.0f;
}

void CBurnThruster::destroy() {
  // The tweens end before the base's teardown starts, so none is left running on an emitter during
  // it.
  tweens_.clear();
  CGadgetStruct::destroy();
}

void CBurnThruster::animate(double seconds) {
  // Once pressed the button fades out, and the part shakes while it ignites; it keeps the last
  // angle once lit.
  if (!firing()) return;
  alpha = fadeStep(alpha, seconds);
  if (state == BurnState::startup) shake(shakeAngle());
}

void CBurnThruster::doUpdateFixed(double dt) {
  if (state == BurnState::off) {
    if (!touchButton(buttonX, buttonY, buttonSize, buttonSize)) return;
    // Set before the task starts, so that the next fixed step does not read the button again and
    // ignite twice.
    state = BurnState::startup;
    pressed();
    // Copied into the task by value, so the task does not depend on this local after the step
    // returns.
    const Burn how = burn();
    runTask(
        [this, how] {
          igniteSmoke(tweens_, smokePS, how.smokeRate, delay);
          // Only the task waits here. The state stays startup meanwhile, so fixed steps neither
          // push nor burn fuel.
          frame::sleep(delay);
          state = BurnState::on;
          lit();
          setEmitting(firePS, true);
          if (firePS) firePS->setVelocitySource(body);
        },
        how.taskName);
  } else if (state == BurnState::on) {
    assert(body && "a burning thruster is loaded");
    // Dividing by dt keeps the impulse per step equal to power whatever the step length. With
    // power 50 and dt 0.02 the force is 2500 over 0.02 s, an impulse of 50, and the step burns 1
    // unit of fuel. dt must not be zero.
    body->applyLocalForce({0.0f, burn().direction * static_cast<float>(power / dt)}, thrustPoint);
    fuel -= power * dt;
    // The last step pushes in full even if less fuel was left, so fuel can end slightly below
    // zero.
    if (fuel <= 0.0) {
      state = BurnState::empty;
      burntOut();
    }
  }
}

void CBurnThruster::doUI(float x, float y, float size, int) {
  engine::Gui& gui = engine::Engine::instance().gui();
  if (state == BurnState::off) {
    gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
    gui.rect(x, y, size, size, button);
    gui.popColor();
    // Its key, until it is pressed: where keys fly the craft, a one-shot has one like any button.
    const engine::Vec2 key = keyIconAt(x, y, size);
    renderHardwareButton(key.x, key.y);
  } else if (firing()) {
    gui.pushColor(1.0f, 1.0f, 1.0f, alpha);
    gui.rect(x, y, size, size, buttonActive);
    gui.popColor();
  }
}

}  // namespace entities
