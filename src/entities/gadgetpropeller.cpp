/*
 * Runs a motor that a tap switches on and off. Load builds the part and hangs the spinning blades
 * on it as a child object; from then on the fixed step reads the button, moves the state between
 * off, on and out of fuel, and applies the lift. The motor sound runs beside this: a task sleeps
 * through the start sound and then begins the loop, and soundState tells it on waking whether the
 * motor was stopped meanwhile.
 */
#include "entities/gadgetpropeller.h"

#include <algorithm>
#include <cassert>

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/AnimatedSprite.h"
#include "entities/gadgetrecord.h"
#include "frame/core.h"
#include "frame/mthread.h"
#include "frame/sound.h"

namespace entities {

using nlohmann::json;

namespace {

// Three frames of this length make a loop of 0.06 seconds.
constexpr float bladeFrameSeconds = 0.02f;
constexpr engine::Vec2 bladeSize{256.0f, 150.0f};

engine::AnimationPtr bladeAnimation() {
  auto animation = std::make_shared<engine::Animation>();
  animation->loop = true;
  for (const char* texture : {"textures/propeller_01_f1", "textures/propeller_01_f2", "textures/propeller_01_f3"})
    animation->frames.push_back(
        {frame::core::makeShader(texture, platform::Blend::Alpha, 250, true), bladeFrameSeconds});
  return animation;
}

}  // namespace

std::string CGadgetPropeller::getName() const { return "CGadgetPropeller"; }

const PropertyList& CGadgetPropeller::getProperties() const {
  static const PropertyList list = joinProperties({{"power", PropertyType::Float}}, CGadget::getProperties());
  return list;
}

void CGadgetPropeller::load(const json& record, const std::optional<std::string>& name) {
  CGadgetStruct::load(record, name);
  power = requireNumber(record, "power");
  fuel = numberOr(record, "fuel", defaultFuel);
  fullFuel = fuel;
  button = frame::core::getShader("btn_prop_off");
  buttonActive = frame::core::getShader("btn_prop_on");
  gauge = FuelGaugeShaders::load();

  engine::ObjectPtr prop = engine::SceneObject::create("prop");
  auto made = engine::Engine::instance().components().make<engine::AnimatedSprite>("AnimatedSprite");
  made->setAnimation(bladeAnimation());
  // Our sprites are placed by their centre, so the frames need no offset to sit centred.
  made->size = bladeSize;
  made->scale = {1.0f, 1.0f};
  made->playing = false;
  blades = prop->add(std::move(made));
  sprite = blades;
  so->addChild(prop);
  prop->prepare();
  // When the part's object is already in the scene, the child added to it just now is entered
  // here.
  if (so->inScene()) prop->enterScene();

  smokePS = attachThrustEffect(*so, "prefabs/propellerthrust.prefab", {}, 0.0f, false).smoke;
}

void CGadgetPropeller::destroy() {
  // A start task still asleep checks this on waking and then begins no loop.
  soundState = MotorSound::off;
  stopLoop();
  CGadgetStruct::destroy();
}

void CGadgetPropeller::stopLoop() {
  if (propSoundLoop) propSoundLoop->stop();
  // With the handle dropped, a repeated call does nothing, so callers need not check whether a
  // loop is playing.
  propSoundLoop.reset();
}

void CGadgetPropeller::stopMotor() {
  setEmitting(smokePS, false);
  if (blades) {
    blades->stop();
    blades->time = 0.0f;
  }
  soundState = MotorSound::off;
  stopLoop();
  frame::sound().play("propeller_end");
}

// The force grows with how far vy is below 300, up to a shortfall of 200. With oxygen 1 and dt
// 0.02, a vy of 200 gives 0.005 * 100 / 0.02 = 25 times power, and a vy of 100 or less gives 50
// times power. Dividing by dt keeps force times step the same for every step length.
double CGadgetPropeller::liftForce(double vy, double oxygen, double power, double dt) {
  double u = vy - liftCeiling;
  if (u >= 0.0) return 0.0;
  u = std::max(u, -liftShortfallLimit);
  return -liftFactor * u * oxygen * power / dt;
}

void CGadgetPropeller::doUpdateFixed(double dt) {
  const bool pressed = touchButton(buttonX, buttonY, buttonSize, buttonSize);
  if (state == ChargedState::off) {
    if (!pressed) {
      buttonState = false;
      return;
    }
    // Still the press that switched the motor off, so it must not start it again.
    if (buttonState) return;
    buttonState = true;
    state = ChargedState::on;
    setEmitting(smokePS, true);
    if (blades) blades->play();
    runTask(
        [this] {
          soundState = MotorSound::starting;
          frame::sound().play("propeller_start");
          frame::sleep(startSoundSeconds);
          // Stopped meanwhile, or restarted with its loop already running.
          if (soundState != MotorSound::starting || (propSoundLoop && propSoundLoop->playing())) return;
          soundState = MotorSound::looping;
          propSoundLoop = frame::sound().playWithParams("propeller_loop", 1.0f, 0.0f, 1.0f, true);
        },
        "propellerSound");
    return;
  }
  if (state != ChargedState::on) return;
  if (pressed) {
    // Held, no lift and no fuel: a new press switches it off.
    if (!buttonState) {
      buttonState = true;
      state = ChargedState::off;
      stopMotor();
    }
    return;
  }
  buttonState = false;
  // A step the fuel cannot cover in full gives no lift: with 0.01 left and a dt of 0.02 the motor
  // stops and the 0.01 stays in fuel. A step that ends at exactly 0 still lifts.
  const double left = fuel - dt;
  if (left < 0.0) {
    state = ChargedState::nofuel;
    stopMotor();
    return;
  }
  assert(body && "a running propeller is loaded");
  const double lift = liftForce(body->velocity().y, run().runOxygen(), power, dt);
  if (lift > 0.0) body->applyForceToCenter({0.0f, static_cast<float>(lift)});
  fuel = left;
}

void CGadgetPropeller::animate(double) {
  // Dry, a motor sound that outlived the stop (its start task ran on) ends here.
  if (state != ChargedState::nofuel || soundState == MotorSound::off) return;
  soundState = MotorSound::off;
  stopLoop();
  frame::sound().play("propeller_end");
}

void CGadgetPropeller::doUI(float x, float y, float size, int) {
  // The button is gone until a refuel.
  if (state == ChargedState::nofuel) return;
  drawCharge(x, y, size, false);
}

}  // namespace entities
