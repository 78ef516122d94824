#pragma once
// Glyph atlases of system fonts: the face is found through fontconfig and drawn by SDL2_ttf.

#include <optional>
#include <string>

#include "platform/Platform.h"

namespace platform {

class FontRasteriser {
 public:
  FontRasteriser() = default;
  // Releases fontconfig's caches if they were loaded.
  ~FontRasteriser();
  FontRasteriser(const FontRasteriser&) = delete;
  FontRasteriser& operator=(const FontRasteriser&) = delete;

  // Rasterises glyphs (in their order) of the face matching the fontconfig pattern at pixelSize
  // into one atlas of white glyphs with coverage in alpha, each in a cell of full line height.
  // Nothing (logged) when no installed face has the pattern's family (fontconfig would otherwise
  // pick some other face), or the face cannot be opened. Needs TTF_Init.
  std::optional<GlyphAtlas> rasterise(const std::string& pattern, int pixelSize, const std::u32string& glyphs);

 private:
  bool fontconfigStarted_ = false;
};

}  // namespace platform
