#pragma once
// The propeller: a switch. A tap starts it, a second tap stops it; while it runs it lifts the
// craft as long as the craft rises slower than 300 units per second, burns one unit of fuel per
// second, spins its blades and runs its motor sound; a gas can fills it again (the charge of
// CChargedThruster).

#include <memory>
#include <optional>
#include <string>

#include "engine/render/Animation.h"
#include "engine/sound/SoundHandle.h"
#include "entities/chargedthruster.h"

namespace engine {
class AnimatedSprite;
class ParticleEmitter;
}  // namespace engine

namespace entities {

class CGadgetPropeller : public CChargedThruster {
 public:
  // Fuel of a record without "fuel": seconds of running.
  static constexpr double defaultFuel = 20.0;
  // The craft's vertical speed (units per second) from which the blades give no more lift, and
  // the speed shortfall above which the lift grows no more.
  static constexpr double liftCeiling = 300.0;
  static constexpr double liftShortfallLimit = 200.0;
  static constexpr double liftFactor = 0.005;
  // The start-up sound's length: the loop begins after it.
  static constexpr double startSoundSeconds = 1.43;
  // Seconds the gauge flashes after a refuel.
  static constexpr double refuelFlash = 1.0;

  std::string getName() const override;
  // power, then the base's "class".
  const PropertyList& getProperties() const override;
  // The structural part, then power, fuel (also the full tank), the blades (the part's main
  // sprite from now on) and the air wash.
  void load(const nlohmann::json& record, const std::optional<std::string>& name = std::nullopt) override;
  // Silences the motor: no loop plays on, none starts later.
  void destroy() override;

  // Switches on a new press; while running and not held, lifts and burns dt of fuel.
  void doUpdateFixed(double dt) override;
  // The gauge and the button; nothing while out of fuel.
  void doUI(float x, float y, float size, int index) override;
  // Dry, ends a motor sound its start task left playing.
  void animate(double seconds) override;

  // The world force (0, f) that lifts a craft rising at vy units per second, for a power and
  // oxygen, at a step dt: 0 from liftCeiling up.
  static double liftForce(double vy, double oxygen, double power, double dt);

  bool buttonState = false;  // whether the button was down in the previous step
  engine::AnimatedSprite* blades = nullptr;  // also the part's sprite
  engine::ParticleEmitter* smokePS = nullptr;
  enum class MotorSound { off, starting, looping };  // starting: the start sound plays
  MotorSound soundState = MotorSound::off;
  std::optional<engine::SoundHandle> propSoundLoop;

 protected:
  double refuelFlashSeconds() const override { return refuelFlash; }

 private:
  // Stops the blades on their first frame, the wash, and the motor with its end sound.
  void stopMotor();
  void stopLoop();
};

}  // namespace entities
