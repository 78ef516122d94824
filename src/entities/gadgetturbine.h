#pragma once
// The turbine: a structural part with a nose collider, a body picture and a flame. It pushes
// along its nose while its button is held, its thrust, flame and sound weakening with the
// run's oxygen; it burns fuel (half as fast when Doviro flies), shows a fuel gauge and is
// filled again by gas cans.

#include <optional>
#include <string>

#include "engine/render/Shader.h"
#include "engine/sound/SoundHandle.h"
#include "entities/gadgetoperations.h"
#include "entities/gadgetstruct.h"
#include "entities/thrusters.h"

namespace engine {
class ParticleEmitter;
class Sprite;
}  // namespace engine

namespace entities {

class CGadgetTurbine : public CGadgetStruct, public GadgetDoUI, public GadgetDoUpdateFixed, public GadgetRefuel {
 public:
  std::string getName() const override;
  // power and fuel, then the base's "class".
  const PropertyList& getProperties() const override;
  nlohmann::json getProperty(const std::string& name) const override;
  void setProperty(const std::string& name, const nlohmann::json& a, double b = 0.0, double c = 0.0) override;
  // Tints the body picture instead of the main sprite.
  void setSelected(bool selected) override;
  // The structural record plus "fuel" (what is left) and "power".
  nlohmann::json save() const override;
  // The structural part, then fuel (also the full tank), power, the nose collider "head", the
  // flame 55 units below the centre, the body picture, the catalogue's weld strength and the
  // efficiency for the hero of the run (read from the game controller now).
  void load(const nlohmann::json& record, const std::optional<std::string>& name = std::nullopt) override;
  // Stops the loop sound and ends the plume's tweens.
  void destroy() override;

  // While the button is held: pushes (0, oxygen × power / dt) in the body's frame at (0, 30) and
  // burns power × dt × efficiencyFactor of fuel.
  void doUpdateFixed(double dt) override;
  // The gauge and the button; the button fades out once the fuel is gone.
  void doUI(float x, float y, float size, int index) override;
  double currentFuel() const override { return fuel; }
  // A full tank again, a gauge flashing for 3 s; an empty turbine can be lit again.
  void refuel() override;

  // Where the nose force acts, in the body's frame.
  static constexpr engine::Vec2 thrustPoint{0.0f, 30.0f};
  // Seconds the gauge flashes after a refuel.
  static constexpr double refuelFlash = 3.0;

  engine::ShaderPtr button, buttonActive;
  std::string state = "off";  // "off", "on", "nofuel"
  double fuel = 0.0;
  double fullFuel = 0.0;
  double power = 0.0;
  engine::Sprite* spBody = nullptr;
  float alpha = 1.0f;
  engine::ParticleEmitter* firePS = nullptr;
  engine::ParticleEmitter* smokePS = nullptr;
  FuelGaugeShaders gauge;
  double flashEnd = 0.0;  // world time until which the gauge flashes
  double efficiencyFactor = 1.0;
  std::optional<engine::SoundHandle> soundLoop;

 private:
  void stopLoop();
  EmitterTweens tweens_;
};

}  // namespace entities
