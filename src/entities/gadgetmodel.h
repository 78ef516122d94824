#pragma once
// A model prop: a block built like a structural part (a collider 16 units smaller than its
// record's size, a body, a sprite when the record names a shader) that is never joined. Its
// view and collision models are carried as properties only; no component of ours draws them.

#include <optional>
#include <string>

#include "entities/gadget.h"

namespace entities {

class CGadgetModel : public CGadget {
 public:
  // How much smaller than its record's size the collider is on each axis, world units.
  static constexpr float colliderInset = 16.0f;

  std::string getName() const override;
  const PropertyList& getProperties() const override;
  // name, shader, shape, size (the collider's), static, density, category, maskbits, position
  // (world), depth and rotation as a structural part answers them; other names go to the base.
  nlohmann::json getProperty(const std::string& name) const override;
  void setProperty(const std::string& name, const nlohmann::json& a, double b = 0.0, double c = 0.0) override;
  // Base record plus name, viewModel (as text), shader (with a sprite), size (collider + 16),
  // density, category, maskbits, position {x, y, z}, rotation, static (only when static) and
  // weldStrength (when set).
  nlohmann::json save() const override;
  // Needs "size" {x, y}. The body keeps the physics' default dampings. Spawns the object.
  void load(const nlohmann::json& record, const std::optional<std::string>& name = std::nullopt) override;
};

}  // namespace entities
