#pragma once
// The rocket: a structural part with a nose collider, a body and stick picture and a flame.
// One press lights it; after its delay it pushes along its nose until its fuel is gone, and
// nothing stops it. Its button fades out within a second of the press; it has no refuel.

#include <memory>
#include <optional>
#include <string>

#include "engine/render/Shader.h"
#include "entities/gadgetoperations.h"
#include "entities/gadgetstruct.h"
#include "entities/thrusters.h"

namespace engine {
class ParticleEmitter;
class Sprite;
}  // namespace engine

namespace entities {

class CGadgetThrust : public CGadgetStruct, public GadgetDoUI, public GadgetDoUpdateFixed {
 public:
  std::string getName() const override;
  // power, delay and fuel, then the base's "class".
  const PropertyList& getProperties() const override;
  nlohmann::json getProperty(const std::string& name) const override;
  void setProperty(const std::string& name, const nlohmann::json& a, double b = 0.0, double c = 0.0) override;
  // Tints the body picture instead of the main sprite.
  void setSelected(bool selected) override;
  // The structural record plus "fuel" (what is left), "power", "delay" and "body".
  nlohmann::json save() const override;
  // The structural part, then fuel, power and delay, the nose collider "head", the flame, the
  // body and stick pictures, and the catalogue's weld strength for the part's class.
  void load(const nlohmann::json& record, const std::optional<std::string>& name = std::nullopt) override;
  // Ends the ignition and the plume's tweens.
  void destroy() override;

  // Reads the button and, once lit, pushes (0, power / dt) in the body's frame at (0, 30) and
  // burns power × dt of fuel.
  void doUpdateFixed(double dt) override;
  // The button with its key icon until pressed, then fading from the press; the rocket shakes
  // while it lights.
  void doUI(float x, float y, float size, int index) override;
  double currentFuel() const override { return fuel; }

  // Where the nose force acts, in the body's frame.
  static constexpr engine::Vec2 thrustPoint{0.0f, 30.0f};

  engine::ShaderPtr button, buttonActive;
  std::string state = "off";  // "off", "startup", "on", "empty"
  double fuel = 0.0;
  double power = 0.0;
  double delay = 0.0;  // seconds from the press to the push
  engine::Sprite* spBody = nullptr;
  engine::Sprite* spStick = nullptr;
  float alpha = 1.0f;
  engine::ParticleEmitter* firePS = nullptr;
  engine::ParticleEmitter* smokePS = nullptr;

 private:
  EmitterTweens tweens_;
};

}  // namespace entities
