#pragma once
// The soda can: a one-shot burst. One press starts a short fizz of smoke; after its delay the
// can pushes out of its open end, spraying, until its fizz (fuel) is gone. No refuel.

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

class CGadgetSodacan : public CGadgetStruct, public GadgetDoUI, public GadgetDoUpdateFixed {
 public:
  std::string getName() const override;
  // power, delay and fuel, then the base's "class".
  const PropertyList& getProperties() const override;
  nlohmann::json getProperty(const std::string& name) const override;
  void setProperty(const std::string& name, const nlohmann::json& a, double b = 0.0, double c = 0.0) override;
  // The structural record plus "fuel" (what is left), "power" and "delay".
  nlohmann::json save() const override;
  // The structural part, then fuel, power and delay, and the spray turned to leave the can's
  // open end.
  void load(const nlohmann::json& record, const std::optional<std::string>& name = std::nullopt) override;
  // Ends the opening and the spray's tweens.
  void destroy() override;

  // Reads the button and, once open, pushes (0, −power / dt) in the body's frame at (0, 30)
  // and burns power × dt of fuel.
  void doUpdateFixed(double dt) override;
  // The button with its key icon until pressed, then fading from the press; the can shakes while
  // it fizzes.
  void doUI(float x, float y, float size, int index) override;
  double currentFuel() const override { return fuel; }

  // Where the push acts, in the body's frame.
  static constexpr engine::Vec2 thrustPoint{0.0f, 30.0f};

  engine::ShaderPtr button, buttonActive;
  std::string state = "off";  // "off", "startup", "on", "empty"
  double fuel = 0.0;
  double power = 0.0;
  double delay = 0.0;  // seconds from the press to the push
  engine::ParticleEmitter* firePS = nullptr;
  engine::ParticleEmitter* smokePS = nullptr;
  float alpha = 1.0f;

 private:
  EmitterTweens tweens_;
};

}  // namespace entities
