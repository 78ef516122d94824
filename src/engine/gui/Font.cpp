#include "engine/gui/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/gui/Utf8.h"
#include "engine/render/Textures.h"
#include "platform/Log.h"

namespace engine {

namespace {
constexpr const char* kFacesFile = "fonts/faces.json";
constexpr const char* kFallbackPattern = "sans:bold";
// The map names a handful of faces; anything this large is not one.
constexpr std::size_t kMaxFacesBytes = 64 * 1024;
// Pixels at least this opaque count as a letter's ink.
constexpr std::uint8_t kInkAlpha = 128;

// The middle of the rows that glyph g inks in atlas, from its cell's top; none when it inks none
// (or the atlas holds no pixels).
std::optional<float> inkMiddle(const platform::GlyphAtlas& atlas, const platform::Glyph& g) {
  const auto at = [&atlas](int x, int y) {
    return atlas.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(atlas.width) + static_cast<std::size_t>(x)) * 4 + 3];
  };
  if (atlas.rgba.size() != static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height) * 4 ||
      g.x < 0 || g.y < 0 || g.x + g.width > atlas.width || g.y + g.height > atlas.height)
    return std::nullopt;
  int top = -1, bottom = -1;
  for (int row = 0; row < g.height; ++row)
    for (int col = 0; col < g.width; ++col)
      if (at(g.x + col, g.y + row) >= kInkAlpha) {
        if (top < 0) top = row;
        bottom = row + 1;
        break;
      }
  if (top < 0) return std::nullopt;
  return 0.5f * static_cast<float>(top + bottom);
}

// A pattern the font library reads as written: not empty, and no control byte (a zero byte would
// cut it short, so the face found would be another than the map names).
bool usablePattern(const std::string& pattern) {
  return !pattern.empty() &&
         std::none_of(pattern.begin(), pattern.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// The pattern the font map (text) gives face, when it gives one the font library can take; a map
// that does not read, or a face mapped to anything but such a pattern, is logged.
std::optional<std::string> patternInMap(const std::string& text, const std::string& face) {
  if (text.size() > kMaxFacesBytes) {
    platform::log(std::string("ERROR: ") + kFacesFile, "does not read:", "larger than", kMaxFacesBytes, "bytes");
    return std::nullopt;
  }
  nlohmann::json faces;
  try {
    faces = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    platform::log(std::string("ERROR: ") + kFacesFile, "does not read:", e.what());
    return std::nullopt;
  }
  if (!faces.is_object()) {
    platform::log(std::string("ERROR: ") + kFacesFile, "does not read:", "wants an object of face names");
    return std::nullopt;
  }
  const auto it = faces.find(face);
  if (it == faces.end()) return std::nullopt;
  if (!it->is_string() || !usablePattern(it->get_ref<const std::string&>())) {
    platform::log(std::string("ERROR: ") + kFacesFile, "Bad font face", face, "wants a fontconfig pattern");
    return std::nullopt;
  }
  return it->get<std::string>();
}

}  // namespace

Font::Font(const platform::GlyphAtlas& atlas, TexturePtr texture, float unit)
    : atlasWidth_(atlas.width),
      atlasHeight_(atlas.height),
      lineHeight_(atlas.lineHeight),
      capitalsMiddle_(0.5f * static_cast<float>(atlas.lineHeight)),
      texture_(std::move(texture)),
      unit_(unit > 0.0f ? unit : 1.0f) {
  for (const platform::Glyph& g : atlas.glyphs) glyphs_.emplace(g.codepoint, g);
  for (const auto& [codepoint, g] : glyphs_)
    if (codepoint < ascii_.size()) ascii_[codepoint] = &g;
  for (char32_t reference : {U'H', U'0'}) {
    const auto it = glyphs_.find(reference);
    if (it == glyphs_.end()) continue;
    if (const std::optional<float> middle = inkMiddle(atlas, it->second)) {
      capitalsMiddle_ = *middle;
      break;
    }
  }
}

std::string Font::patternForFace(const platform::FileSystem& files, const std::string& face) {
  if (std::optional<std::string> text = files.readFile(kFacesFile)) {
    if (std::optional<std::string> pattern = patternInMap(*text, face)) return *pattern;
  }
  platform::log("Unknown font face", face, kFallbackPattern);
  return kFallbackPattern;
}

std::shared_ptr<Font> Font::create(platform::Platform& platform, Textures& textures, const std::string& glyphs,
                                   const std::string& face, int pixelSize) {
  const std::string pattern = patternForFace(platform.files(), face);
  // The glyphs at the pixels they are drawn with: a hi-DPI display rasterises them larger.
  const float density = std::max(1.0f, platform.pixelDensity());
  const int rasterSize = std::max(pixelSize, static_cast<int>(std::lround(static_cast<float>(pixelSize) * density)));
  std::optional<platform::GlyphAtlas> atlas = platform.rasteriseFont(pattern, rasterSize, decodeUtf8(glyphs));
  if (!atlas || atlas->width <= 0 || atlas->height <= 0 ||
      atlas->rgba.size() != static_cast<std::size_t>(atlas->width) * static_cast<std::size_t>(atlas->height) * 4) {
    platform::log("Font could not be made", face, pattern, pixelSize);
    return std::make_shared<Font>(platform::GlyphAtlas{}, nullptr);
  }
  TexturePtr texture = textures.make(atlas->width, atlas->height, atlas->rgba.data());
  const float unit = rasterSize > pixelSize ? static_cast<float>(pixelSize) / static_cast<float>(rasterSize) : 1.0f;
  return std::make_shared<Font>(*atlas, std::move(texture), unit);
}

const platform::Glyph* Font::glyph(char32_t codepoint) const {
  if (codepoint < ascii_.size()) return ascii_[codepoint];
  const auto it = glyphs_.find(codepoint);
  return it == glyphs_.end() ? nullptr : &it->second;
}

float Font::width(const char32_t* first, const char32_t* last, float scale) const {
  float w = 0.0f;
  for (const char32_t* c = first; c != last; ++c)
    if (const platform::Glyph* g = glyph(*c)) w += static_cast<float>(g->advance) * scale;
  return w;
}

template <typename F>
void Font::forEachLine(const std::string& text, float scale, float lineWidth, F&& line) const {
  if (text.empty()) return;
  decodeUtf8(text, decoded_);
  if (lineWidth > 0.0f) {
    for (const std::u32string& l : brokenLines(decoded_, scale, lineWidth)) line(l.data(), l.data() + l.size());
    return;
  }
  // Unbroken lines are the stretches between line feeds.
  const char32_t* at = decoded_.data();
  const char32_t* const end = at + decoded_.size();
  while (true) {
    const char32_t* feed = std::find(at, end, U'\n');
    line(at, feed);
    if (feed == end) break;
    at = feed + 1;
  }
}

std::vector<std::u32string> Font::brokenLines(const std::u32string& all, float scale, float lineWidth) const {
  std::vector<std::u32string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = all.find(U'\n', start);
    const std::u32string paragraph = all.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
    // Greedy breaking between words; a word wider than the line keeps a line of its own.
    std::u32string current;
    std::size_t at = 0;
    while (at <= paragraph.size()) {
      const std::size_t space = paragraph.find(U' ', at);
      const std::u32string word = paragraph.substr(at, space == std::u32string::npos ? std::u32string::npos : space - at);
      const std::u32string candidate = current.empty() ? word : current + U' ' + word;
      if (current.empty() || width(candidate, scale) <= lineWidth) {
        current = candidate;
      } else {
        out.push_back(current);
        current = word;
      }
      if (space == std::u32string::npos) break;
      at = space + 1;
    }
    out.push_back(current);
    if (end == std::u32string::npos) break;
    start = end + 1;
  }
  return out;
}

Vec2 Font::measure(const std::string& text, float scale, float lineWidth) const {
  float w = 0.0f;
  std::size_t count = 0;
  const float perPixel = scale * unit_;  // layout units per atlas pixel
  forEachLine(text, perPixel, lineWidth, [&](const char32_t* first, const char32_t* last) {
    w = std::max(w, width(first, last, perPixel));
    ++count;
  });
  return {w, static_cast<float>(count) * lineHeight() * scale};
}

std::vector<GlyphQuad> Font::layout(const std::string& text, Vec2 topLeft, float scale, float lineWidth) const {
  std::vector<GlyphQuad> quads;
  layout(text, topLeft, scale, lineWidth, quads);
  return quads;
}

void Font::layout(const std::string& text, Vec2 topLeft, float scale, float lineWidth,
                  std::vector<GlyphQuad>& quads) const {
  quads.clear();
  if (atlasWidth_ <= 0 || atlasHeight_ <= 0) return;
  const float aw = static_cast<float>(atlasWidth_), ah = static_cast<float>(atlasHeight_);
  const float perPixel = scale * unit_;  // layout units per atlas pixel
  float y = topLeft.y;
  forEachLine(text, perPixel, lineWidth, [&](const char32_t* first, const char32_t* last) {
    float x = topLeft.x;
    for (const char32_t* c = first; c != last; ++c) {
      const platform::Glyph* found = glyph(*c);
      if (!found) continue;
      const platform::Glyph& g = *found;
      if (g.width > 0 && g.height > 0)
        quads.push_back({x, y, static_cast<float>(g.width) * perPixel, static_cast<float>(g.height) * perPixel,
                         static_cast<float>(g.x) / aw, static_cast<float>(g.y) / ah,
                         static_cast<float>(g.x + g.width) / aw, static_cast<float>(g.y + g.height) / ah});
      x += static_cast<float>(g.advance) * perPixel;
    }
    y += lineHeight() * scale;
  });
}

}  // namespace engine
