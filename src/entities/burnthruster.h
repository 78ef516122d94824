#pragma once
// The one-shot thrusters' shared burn (rocket, soda can): fuel, power and delay, and the
// sequence a press starts and nothing stops: ignite (smoke, then after the delay the push), burn
// power × dt of fuel each step, out. Each class adds its pictures, sounds and the way its plume
// dies. The button fades out within a second of the press. No refuel. Main thread only.

#include <optional>
#include <string>

#include "engine/render/Shader.h"
#include "entities/gadgetoperations.h"
#include "entities/gadgetstruct.h"
#include "entities/thrusters.h"

namespace engine {
class ParticleEmitter;
}

namespace entities {

enum class BurnState {
  off,      // waiting for its press
  startup,  // pressed: smoking through the delay
  on,       // pushing and burning fuel
  empty,    // burnt out, for good
};

class CBurnThruster : public CGadgetStruct, public GadgetDoUI, public GadgetDoUpdateFixed {
 public:
  // power, delay and fuel, then the base's "class".
  const PropertyList& getProperties() const override;
  nlohmann::json getProperty(const std::string& name) const override;
  void setProperty(const std::string& name, const nlohmann::json& a, double b = 0.0, double c = 0.0) override;
  // The structural record plus "fuel" (what is left), "power" and "delay".
  nlohmann::json save() const override;
  // Ends the ignition's and the plume's tweens.
  void destroy() override;

  // Reads the button and, once lit, pushes (0, ±power / dt) in the body's frame at thrustPoint
  // (+ along the nose, − out of an open end) and burns power × dt of fuel.
  void doUpdateFixed(double dt) override;
  // The button with its key icon until pressed, then at the opacity it has faded to.
  void doUI(float x, float y, float size, int index) override;
  // Fades the pressed button and shakes the igniting part.
  void animate(double seconds) override;
  double currentFuel() const override { return fuel; }
  // Whether it pushes now or is about to: pressed and not yet out.
  bool firing() const { return state == BurnState::startup || state == BurnState::on; }

  // Where the push acts, in the body's frame.
  static constexpr engine::Vec2 thrustPoint{0.0f, 30.0f};

  BurnState state = BurnState::off;
  double fuel = 0.0;
  double power = 0.0;
  double delay = 0.0;  // seconds from the press to the push
  engine::ShaderPtr button, buttonActive;
  float alpha = 1.0f;
  engine::ParticleEmitter* firePS = nullptr;
  engine::ParticleEmitter* smokePS = nullptr;

 protected:
  // How a class burns: the smoke's rate while it ignites, the push's sign, the ignition
  // task's name.
  struct Burn {
    double smokeRate;
    float direction;  // +1 along the nose, −1 out of the open end
    const char* taskName;
  };
  virtual Burn burn() const = 0;
  // Reads fuel, power and delay (each required) and shows the button whole again.
  void loadBurn(const nlohmann::json& record);
  // The class's own moments: the press, the push starting, the fuel running out.
  virtual void pressed() {}
  virtual void lit() {}
  virtual void burntOut() = 0;
  // Turns the part's pictures by the shake's angle, radians.
  virtual void shake(float angle) = 0;

  EmitterTweens tweens_;
};

}  // namespace entities
