#pragma once
// A font: the glyphs of one glyph set, rasterised by the platform from a face at a pixel size,
// in one atlas texture. Text is laid out in units of atlas pixels times a scale (the GUI draws
// one atlas pixel per GUI unit at scale 1). Characters outside the glyph set are skipped: they
// cannot show. The scale belongs to the font: callers that change it set it back.
//
// On a hi-DPI display the atlas is rasterised at the pixel size times the display's density and
// each atlas pixel counts as 1 / density of a unit: text lays out at the size asked for and is
// drawn from as many pixels as the screen shows.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "platform/Platform.h"

namespace engine {

class Textures;

// One glyph placed by a layout: a rectangle (top-left and size, same units as the layout) and
// its cell in the atlas (texture coordinates 0..1).
struct GlyphQuad {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
};

class Font {
 public:
  // A font over a rasterised atlas, unit layout units per atlas pixel. A null texture still
  // measures but has nothing to draw.
  Font(const platform::GlyphAtlas& atlas, TexturePtr texture, float unit = 1.0f);

  // Rasterises glyphs (UTF-8) of face at pixelSize (times the platform's pixel density, when
  // above 1) through the platform and makes the atlas texture. Failures are logged; the font is then empty (it measures 0 and draws nothing).
  static std::shared_ptr<Font> create(platform::Platform& platform, Textures& textures, const std::string& glyphs,
                                      const std::string& face, int pixelSize);
  // The fontconfig pattern of a face name, from "fonts/faces.json"; an unknown face (or a
  // missing map) gives "sans:bold" with a log line.
  static std::string patternForFace(const platform::FileSystem& files, const std::string& face);

  float scale() const { return scale_; }
  void setScale(float scale) { scale_ = scale; }
  // Line height at scale 1, in the pixels of the size asked for.
  float lineHeight() const { return static_cast<float>(lineHeight_) * unit_; }
  // Where the capital letters' band lies on a line at scale 1, atlas pixels from the line's top
  // to the band's middle: a label centred by its letters looks centred, whatever room the line
  // keeps above them for accents and below for descenders. Measured on the atlas's "H" (or "0"
  // in a font of digits); without either, the middle of the line.
  float capitalsMiddle() const { return capitalsMiddle_ * unit_; }
  // Layout units per atlas pixel: 1, or 1 / the density the atlas was rasterised for.
  float unit() const { return unit_; }
  bool has(char32_t codepoint) const { return glyphs_.count(codepoint) != 0; }
  bool empty() const { return glyphs_.empty(); }
  const TexturePtr& texture() const { return texture_; }

  // Width (widest line) and height (lines times line height) of text at scale. With a line
  // width above 0, lines break between words to stay within it. Empty text measures 0 x 0.
  Vec2 measure(const std::string& text, float scale, float lineWidth = 0.0f) const;
  // The glyph rectangles of text with its top-left corner at topLeft, lines broken as measure().
  std::vector<GlyphQuad> layout(const std::string& text, Vec2 topLeft, float scale, float lineWidth = 0.0f) const;
  // The same into out (replacing what it held), which keeps its room for the next text.
  void layout(const std::string& text, Vec2 topLeft, float scale, float lineWidth, std::vector<GlyphQuad>& out) const;

 private:
  // Calls line(first, last) for each line of text, broken as measure() says.
  template <typename F>
  void forEachLine(const std::string& text, float scale, float lineWidth, F&& line) const;
  // The lines of text broken between words to stay within lineWidth (above 0).
  std::vector<std::u32string> brokenLines(const std::u32string& all, float scale, float lineWidth) const;
  float width(const char32_t* first, const char32_t* last, float scale) const;
  float width(const std::u32string& line, float scale) const { return width(line.data(), line.data() + line.size(), scale); }
  const platform::Glyph* glyph(char32_t codepoint) const;
  std::map<char32_t, platform::Glyph> glyphs_;
  // The glyphs of ASCII by code point, straight from the table (null: not in the set).
  std::array<const platform::Glyph*, 128> ascii_{};
  // The last text's code points, kept for its room (fonts are used on the main thread only).
  mutable std::u32string decoded_;
  int atlasWidth_ = 0, atlasHeight_ = 0;
  int lineHeight_ = 0;
  float capitalsMiddle_ = 0.0f;
  TexturePtr texture_;
  float unit_ = 1.0f;
  float scale_ = 1.0f;
};
using FontPtr = std::shared_ptr<Font>;

}  // namespace engine
