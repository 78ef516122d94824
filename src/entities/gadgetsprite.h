#pragma once
// A sprite prop: a picture on a scene object of its own, with no body and no collider. It is
// never joined and takes no part in the craft's overlaps.

#include <optional>
#include <string>

#include "entities/gadget.h"

namespace entities {

class CGadgetSprite : public CGadget {
 public:
  std::string getName() const override;
  const PropertyList& getProperties() const override;
  // name (the object's), shader, size (the sprite's), position (world), depth (z) and rotation
  // (the sprite's own, radians); other names go to the base.
  nlohmann::json getProperty(const std::string& name) const override;
  void setProperty(const std::string& name, const nlohmann::json& a, double b = 0.0, double c = 0.0) override;
  // name, shader, size {x, y}, position {x, y}, rotation (the object's angle) and depth.
  nlohmann::json save() const override;
  // Needs "size" {x, y}, "shader" and "position"; "depth" is z (0), "rotation" the object's
  // angle (0). Spawns the object into the scene.
  void load(const nlohmann::json& record, const std::optional<std::string>& name = std::nullopt) override;
};

}  // namespace entities
