/*
 * Maps names to shared shaders, with "none" held apart from the map so that freeUnused cannot drop
 * it.
 */
#include "engine/render/Shaders.h"

#include <cassert>

namespace engine {

Shaders::Shaders(Textures& textures) : textures_(textures), none_(std::make_shared<Shader>()) {
  none_->name = "none";
  none_->visible = false;
}

ShaderPtr Shaders::find(const std::string& name) const {
  // Checked first, so a shader registered under this name is never returned.
  if (name == none_->name) return none_;
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

void Shaders::add(const ShaderPtr& shader) {
  assert(shader);
  byName_[shader->name] = shader;
}

std::size_t Shaders::freeUnused() {
  std::size_t dropped = 0;
  for (auto it = byName_.begin(); it != byName_.end();) {
    // A count of one means the map's own reference is the last.
    if (it->second.use_count() == 1) {
      it = byName_.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

}  // namespace engine
