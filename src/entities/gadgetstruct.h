#pragma once
// The rigid building block of a craft (plank, beam, box, static block) and the base of the
// thrusters, wing, tail, horn, star and cloud: one rigid body with one collider 16 units
// smaller than its record's size on each axis, and a sprite of the full size when the record
// names a shader. It joins an overlapping partner with a breakable weld, and plays its
// material's knock when the partner it was welded to is struck.

#include <memory>
#include <string>

#include "entities/gadget.h"

namespace entities {

class CGadgetStruct : public CGadget {
 public:
  // How much smaller than its drawn size a structural collider is on each axis, world units.
  static constexpr float colliderInset = 16.0f;

  // The knock of a part, shared with the handler on its partner's collider, which outlives
  // the part only as a weak reference.
  struct KnockState {
    std::string effect;
    double lastSoundPlayedTime = 0.0;  // world time of the last knock, seconds
    int soundCount = 0;                // knocks since the last weld
  };

  std::string getName() const override;
  const PropertyList& getProperties() const override;
  nlohmann::json getProperty(const std::string& name) const override;
  void setProperty(const std::string& name, const nlohmann::json& a, double b = 0.0, double c = 0.0) override;
  nlohmann::json save() const override;
  // Needs "size"; see the .cpp for the defaults. Spawns the part's object into the scene.
  void load(const nlohmann::json& record, const std::optional<std::string>& name = std::nullopt) override;
  // A weld joint with partner, or hands the job to a partner that joins its own way.
  engine::ObjectPtr weldOn(CGadget& partner) override;

  // The knock state, set by a weld whose knock effect exists; null before.
  const std::shared_ptr<KnockState>& knock() const { return knock_; }

  // The loudness of a knock from a contact impulse (the game's impulse unit of 700 N·s, Units.h):
  // 1 − e^(−1.5 × impulse).
  static double knockLoudness(double impulse);
  // Whether a class name is one that a structural part welds to itself.
  static bool weldsRigidly(const std::string& className);

 private:
  std::shared_ptr<KnockState> knock_;
};

}  // namespace entities
