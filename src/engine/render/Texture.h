#pragma once
// A texture loaded into the renderer. Shared by the shaders that draw it; the texture library
// frees textures that nothing uses any more.

#include <memory>
#include <string>

#include "platform/Platform.h"

namespace engine {

struct Texture {
  std::string path;
  platform::TextureId id = 0;
  int width = 0;
  int height = 0;
  bool clamp = true;
};
using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
