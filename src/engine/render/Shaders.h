#pragma once
// The shader registry: every shader by name. The game's description loader makes shaders from
// the shader list and registers them here; lookups of a name nobody registered answer null, and
// the loader then falls back to none(). Owned by the engine; main thread only.

#include <cstddef>
#include <map>
#include <string>

#include "engine/render/Shader.h"

namespace engine {

class Textures;

class Shaders {
 public:
  explicit Shaders(Textures& textures);

  // The registered shader of that name, or null.
  ShaderPtr find(const std::string& name) const;
  // Registers shader under its name; a later shader of the same name replaces the earlier one.
  void add(const ShaderPtr& shader);
  // The shader "none": no texture, and it draws nothing. Always the same object.
  const ShaderPtr& none() const { return none_; }
  // Drops the shaders that nobody but the registry holds, so their textures can be freed next.
  // Returns how many were dropped.
  std::size_t freeUnused();
  std::size_t count() const { return byName_.size(); }
  Textures& textures() { return textures_; }

 private:
  Textures& textures_;
  std::map<std::string, ShaderPtr> byName_;
  ShaderPtr none_;
};

}  // namespace engine
