#pragma once
// The soda can: a one-shot burst. One press starts a short fizz of smoke; after its delay the
// can pushes out of its open end, spraying, until its fizz (fuel) is gone (the burn of
// CBurnThruster). No refuel.

#include <optional>
#include <string>

#include "entities/burnthruster.h"

namespace entities {

class CGadgetSodacan : public CBurnThruster {
 public:
  std::string getName() const override;
  // The structural part, then fuel, power and delay, and the spray turned to leave the can's
  // open end.
  void load(const nlohmann::json& record, const std::optional<std::string>& name = std::nullopt) override;

 protected:
  Burn burn() const override;
  // The opening sound.
  void lit() override;
  // The fizz stops, the spray dies down over 1 s.
  void burntOut() override;
  // The can's picture turns by the angle.
  void shake(float angle) override;
};

}  // namespace entities
