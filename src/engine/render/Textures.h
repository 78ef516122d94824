#pragma once
// The texture library: every texture the game draws, loaded once by path and shared by the
// shaders that use it. Textures that only the library still holds are freed on request (scene
// changes, memory warnings). Owned by the engine; main thread only.
//
// On a display of two or more pixels per window unit a picture under "textures/" comes from its
// twice-as-large copy under "textures/2x/" where there is one; it keeps the size of the picture
// asked for, so everything is laid out the same and only drawn with more pixels.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "platform/Platform.h"

namespace engine {

class Textures {
 public:
  Textures(platform::Renderer& renderer, const platform::FileSystem& files, float pixelDensity = 1.0f);
  ~Textures();
  Textures(const Textures&) = delete;
  Textures& operator=(const Textures&) = delete;

  // The texture at path (relative to the data directory), loaded on first request. A failed
  // load logs and answers null; it is tried again on the next request.
  TexturePtr get(const std::string& path);
  // A texture made from straight RGBA pixels (font atlases). The library owns it like a loaded
  // one; it has no path and is never found by get().
  TexturePtr make(int width, int height, const std::uint8_t* rgba);
  // Frees every texture that nobody but the library holds. Returns the bytes freed.
  std::size_t freeUnused();
  // Called with the path of every request made through get(), before it is served.
  void setRecorder(std::function<void(const std::string&)> recorder) { recorder_ = std::move(recorder); }
  // Texture memory the renderer holds, in bytes.
  std::size_t totalBytes() const { return renderer_.textureBytes(); }
  std::size_t count() const { return byPath_.size() + made_.size(); }
  // Whether pictures come from their 2x copies.
  bool doubleResolution() const { return doubleResolution_; }
  // The 2x copy of a path under "textures/" ("textures/2x/..."), or empty for any other path.
  static std::string doubleResolutionPath(const std::string& path);

 private:
  platform::Renderer& renderer_;
  const platform::FileSystem& files_;
  bool doubleResolution_;
  std::map<std::string, TexturePtr> byPath_;
  std::vector<TexturePtr> made_;
  std::function<void(const std::string&)> recorder_;
};

}  // namespace engine
