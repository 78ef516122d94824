#pragma once
// The turbine: a structural part with a nose collider, a body picture and a flame. It pushes
// along its nose while its button is held, its thrust, flame and sound weakening with the
// run's oxygen; it burns fuel (half as fast when Doviro flies), shows a fuel gauge and is
// filled again by gas cans (the charge of CChargedThruster).

#include <optional>
#include <string>

#include "engine/sound/SoundHandle.h"
#include "entities/chargedthruster.h"

namespace engine {
class ParticleEmitter;
class Sprite;
}  // namespace engine

namespace entities {

class CGadgetTurbine : public CChargedThruster {
 public:
  std::string getName() const override;
  // power and fuel, then the base's "class".
  const PropertyList& getProperties() const override;
  // Tints the body picture instead of the main sprite.
  void setSelected(bool selected) override;
  // The structural part, then fuel (also the full tank), power, the nose collider "head", the
  // flame 55 units below the centre, the body picture, the catalogue's weld strength and the
  // efficiency for the hero of the run the craft is built for.
  void load(const nlohmann::json& record, const std::optional<std::string>& name = std::nullopt) override;
  // Stops the loop sound and ends the plume's tweens.
  void destroy() override;

  // While the button is held: pushes (0, oxygen × power / dt) in the body's frame at (0, 30) and
  // burns power × dt × efficiencyFactor of fuel.
  void doUpdateFixed(double dt) override;
  // The gauge and the button; once the fuel is gone, the button at the opacity it faded to.
  void doUI(float x, float y, float size, int index) override;
  // Fades a dry turbine's button and shakes a running one.
  void animate(double seconds) override;

  // Where the nose force acts, in the body's frame.
  static constexpr engine::Vec2 thrustPoint{0.0f, 30.0f};
  // Seconds the gauge flashes after a refuel.
  static constexpr double refuelFlash = 3.0;

  engine::Sprite* spBody = nullptr;
  float alpha = 1.0f;
  engine::ParticleEmitter* firePS = nullptr;
  engine::ParticleEmitter* smokePS = nullptr;
  double efficiencyFactor = 1.0;
  std::optional<engine::SoundHandle> soundLoop;

 protected:
  double refuelFlashSeconds() const override { return refuelFlash; }
  // The faded button shows whole again.
  void readyAgain() override { alpha = 1.0f; }

 private:
  void stopLoop();
  EmitterTweens tweens_;
};

}  // namespace entities
