#pragma once
// The rocket: a structural part with a nose collider, a body and stick picture and a flame.
// One press lights it; after its delay it pushes along its nose until its fuel is gone, and
// nothing stops it (the burn of CBurnThruster). Its button fades out within a second of the
// press; it has no refuel.

#include <optional>
#include <string>

#include "entities/burnthruster.h"

namespace engine {
class Sprite;
}

namespace entities {

class CGadgetThrust : public CBurnThruster {
 public:
  std::string getName() const override;
  // Tints the body picture instead of the main sprite.
  void setSelected(bool selected) override;
  // The burn's record plus "body".
  nlohmann::json save() const override;
  // The structural part, then fuel, power and delay, the nose collider "head", the flame, the
  // body and stick pictures, and the catalogue's weld strength for the part's class.
  void load(const nlohmann::json& record, const std::optional<std::string>& name = std::nullopt) override;

  engine::Sprite* spBody = nullptr;
  engine::Sprite* spStick = nullptr;

 protected:
  Burn burn() const override;
  // The lighting sound.
  void pressed() override;
  // The flame goes out, the smoke dies down over 2.5 s.
  void burntOut() override;
  // The body turns by the angle and the stick twice as far.
  void shake(float angle) override;
};

}  // namespace entities
