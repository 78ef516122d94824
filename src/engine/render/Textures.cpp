/*
 * Loads textures by path or makes them from pixels, and keeps a shared reference to each. Loaded
 * ones sit in a map under the path asked for, made ones in a plain list. A reference count of one
 * therefore means that only the library holds a texture, which is how freeUnused finds what to
 * release. The renderer and file system are held by reference and must outlive the library.
 */
#include "engine/render/Textures.h"

#include <algorithm>
#include <cassert>

#include "platform/Log.h"

namespace engine {

namespace {
constexpr const char* kTextureFolder = "textures/";
constexpr const char* kDoubleFolder = "textures/2x/";
}  // namespace

Textures::Textures(platform::Renderer& renderer, const platform::FileSystem& files, float pixelDensity)
    : renderer_(renderer), files_(files), doubleResolution_(pixelDensity >= 2.0f) {}

std::string Textures::doubleResolutionPath(const std::string& path) {
  const std::string folder = kTextureFolder;
  // "textures/a.png" becomes "textures/2x/a.png". A path already in the 2x folder gives an empty
  // result, so the folder is not inserted twice.
  if (path.rfind(folder, 0) != 0 || path.rfind(kDoubleFolder, 0) == 0) return {};
  return kDoubleFolder + path.substr(folder.size());
}

Textures::~Textures() {
  // Shaders may outlive the library; their textures then keep a dead id and draw nothing.
  for (auto& [path, texture] : byPath_) {
    renderer_.destroyTexture(texture->id);
    texture->id = 0;
  }
  for (auto& texture : made_) {
    renderer_.destroyTexture(texture->id);
    texture->id = 0;
  }
}

TexturePtr Textures::get(const std::string& path) {
  // Runs before the lookup, so repeated requests and missing files are recorded too.
  if (recorder_) recorder_(path);
  if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
  // The plain file must exist even when its 2x copy is the one loaded.
  if (!files_.exists(path)) {
    platform::log("Texture not found", path);
    return nullptr;
  }
  platform::TextureInfo info;
  const std::string doubled = doubleResolution_ ? doubleResolutionPath(path) : std::string();
  const bool fromDouble = !doubled.empty() && files_.exists(doubled);
  const platform::TextureId id = renderer_.loadTexture(fromDouble ? doubled : path, &info);  // logs its own failure
  if (id == 0) return nullptr;
  auto texture = std::make_shared<Texture>();
  texture->path = path;
  texture->id = id;
  // Sizes are the picture's own: a 2x copy lays out as the picture asked for.
  texture->width = fromDouble ? (info.width + 1) / 2 : info.width;
  // Halving rounds up: a copy 101 pixels high counts as 51, and one of a single pixel as 1 instead
  // of 0.
  texture->height = fromDouble ? (info.height + 1) / 2 : info.height;
  renderer_.setTextureClamp(id, texture->clamp);
  // Stored under the requested path, not the 2x one, so the next request finds it.
  byPath_.emplace(path, texture);
  return texture;
}

TexturePtr Textures::make(int width, int height, const std::uint8_t* rgba) {
  assert(width > 0 && height > 0 && rgba);
  const platform::TextureId id = renderer_.createTexture(width, height, rgba);
  if (id == 0) {
    platform::log("Texture could not be made", width, height);
    return nullptr;
  }
  auto texture = std::make_shared<Texture>();
  texture->id = id;
  texture->width = width;
  texture->height = height;
  renderer_.setTextureClamp(id, texture->clamp);
  made_.push_back(texture);
  return texture;
}

std::size_t Textures::freeUnused() {
  const std::size_t before = renderer_.textureBytes();
  for (auto it = byPath_.begin(); it != byPath_.end();) {
    // Shaders hold references to their textures, so unused shaders have to be dropped first for
    // their textures to go in the same pass.
    if (it->second.use_count() == 1) {
      renderer_.destroyTexture(it->second->id);
      it = byPath_.erase(it);
    } else {
      ++it;
    }
  }
  // Moves the textures still in use to the front, leaving the rest as one tail to destroy and
  // erase.
  auto unused = std::stable_partition(made_.begin(), made_.end(),
                                      [](const TexturePtr& t) { return t.use_count() > 1; });
  for (auto it = unused; it != made_.end(); ++it) renderer_.destroyTexture((*it)->id);
  made_.erase(unused, made_.end());
  const std::size_t after = renderer_.textureBytes();
  // The sizes are unsigned, so a total that did not shrink must give 0 instead of wrapping.
  return before > after ? before - after : 0;
}

}  // namespace engine
