/*
 * Turns a font pattern and a list of code points into one RGBA image with a place and an advance
 * for each glyph. Fontconfig resolves the pattern to a file and a face index, SDL_ttf draws each
 * glyph on a surface of its own, and the surfaces are then packed in rows and copied. All glyphs
 * are drawn before any is placed, because the atlas width depends on their widths. Fontconfig is
 * started by the first call that needs it and kept for later ones.
 */
#include "platform/FontRasteriser.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/Log.h"

namespace platform {

namespace {

constexpr int kPadding = 2;  // between cells, so filtering never bleeds a neighbour in

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
struct FontDeleter {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

// Generic names stand for whatever face the system prefers, so any match will do.
bool genericFamily(const FcChar8* family) {
  for (const char* generic : {"sans", "sans-serif", "serif", "monospace", "mono", "system-ui"})
    if (FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(generic)) == 0) return true;
  return false;
}

// A face can carry several family names, so each is compared until the index runs past the last.
bool hasFamily(FcPattern* match, const FcChar8* family) {
  FcChar8* candidate = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &candidate) == FcResultMatch; ++i)
    if (FcStrCmpIgnoreCase(candidate, family) == 0) return true;
  return false;
}

struct FontFile {
  std::string path;
  int index = 0;
};

std::optional<FontFile> findFontFile(const std::string& pattern) {
  PatternPtr wanted(FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str())));
  if (!wanted) {
    log("Bad font pattern", pattern);
    return std::nullopt;
  }
  // The family is copied before the substitutions below, which add other families to the pattern.
  std::string family;
  if (FcChar8* f = nullptr; FcPatternGetString(wanted.get(), FC_FAMILY, 0, &f) == FcResultMatch)
    family = reinterpret_cast<const char*>(f);
  FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, wanted.get(), &result));
  if (!match) {
    log("No font matches", pattern);
    return std::nullopt;
  }
  const auto* familyText = reinterpret_cast<const FcChar8*>(family.c_str());
  // A pattern for "Foo" that fontconfig answers with another family is refused, while "sans" or a
  // pattern without a family takes what comes.
  if (!family.empty() && !genericFamily(familyText) && !hasFamily(match.get(), familyText)) {
    FcChar8* got = nullptr;
    FcPatternGetString(match.get(), FC_FAMILY, 0, &got);
    log("Font not installed", pattern, got ? reinterpret_cast<const char*>(got) : "");
    return std::nullopt;
  }
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
    log("Font match has no file", pattern);
    return std::nullopt;
  }
  FontFile found{reinterpret_cast<const char*>(file), 0};
  // The index picks a face in a collection file and stays 0 if the match has none.
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &found.index);
  return found;
}

// 170 gives 256, 256 stays as it is, and anything below 2 gives 1.
int nextPowerOfTwo(int n) {
  int p = 1;
  while (p < n) p *= 2;
  return p;
}

}  // namespace

FontRasteriser::~FontRasteriser() {
  if (fontconfigStarted_) FcFini();
}

std::optional<GlyphAtlas> FontRasteriser::rasterise(const std::string& pattern, int pixelSize,
                                                    const std::u32string& glyphs) {
  if (pixelSize <= 0) {
    log("Bad font size", pattern, pixelSize);
    return std::nullopt;
  }
  // A failed start leaves the flag unset, so the next call tries again.
  if (!fontconfigStarted_ && !FcInit()) {
    log("Fontconfig could not start");
    return std::nullopt;
  }
  fontconfigStarted_ = true;
  const std::optional<FontFile> file = findFontFile(pattern);
  if (!file) return std::nullopt;
  FontPtr font(TTF_OpenFontIndex(file->path.c_str(), pixelSize, file->index));
  if (!font) {
    log("Cannot open font", file->path, TTF_GetError());
    return std::nullopt;
  }

  GlyphAtlas atlas;
  atlas.lineHeight = TTF_FontHeight(font.get());
  atlas.ascent = TTF_FontAscent(font.get());
  const SDL_Color white{255, 255, 255, 255};
  // Runs parallel to atlas.glyphs; a blank puts in a null, so the indices still agree in the copy
  // loop.
  std::vector<SurfacePtr> images;
  int missing = 0;
  for (char32_t c : glyphs) {
    Glyph g;
    g.codepoint = c;
    g.height = atlas.lineHeight;
    // A glyph the font lacks is counted for the log but still gets its entry, so the atlas keeps
    // the order and length of the request.
    if (!TTF_GlyphIsProvided32(font.get(), c)) ++missing;
    SurfacePtr image;
    // A blank has nothing to draw; SDL_ttf then gives no image, only an advance.
    if (SurfacePtr rendered{TTF_RenderGlyph32_Blended(font.get(), c, white)})
      image.reset(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0));
    g.width = image ? image->w : 0;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    g.advance = TTF_GlyphMetrics32(font.get(), c, &minX, &maxX, &minY, &maxY, &advance) == 0 ? advance : g.width;
    atlas.glyphs.push_back(g);
    images.push_back(std::move(image));
  }
  if (missing > 0) log("Font lacks glyphs", pattern, missing);

  // Rows of cells in an atlas about as wide as it is tall.
  const int rowHeight = atlas.lineHeight + kPadding;
  long long totalWidth = 0;
  int widest = 0;
  for (const Glyph& g : atlas.glyphs) {
    totalWidth += g.width + kPadding;
    widest = std::max(widest, g.width);
  }
  // The root is the side of a square with the cells' total area, and the first term makes the
  // widest glyph fit a row. For 100 glyphs 10 wide and a line height of 22, the area is 1200 * 24
  // = 28800, the side 170 and the width 256.
  atlas.width = nextPowerOfTwo(std::max(
      {widest + 2 * kPadding, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(totalWidth) * rowHeight))), 1}));
  int x = kPadding, y = kPadding;
  for (Glyph& g : atlas.glyphs) {
    // In that example a row holds 21 cells, the last at x = 242, since the next at 254 would end
    // beyond 256. Five rows then make a height of 122.
    if (x + g.width + kPadding > atlas.width) {
      x = kPadding;
      y += rowHeight;
    }
    g.x = x;
    g.y = y;
    x += g.width + kPadding;
  }
  // y is the top of the last row, so its height is still to be added; with no glyphs this leaves
  // one blank row.
  atlas.height = y + rowHeight;
  atlas.rgba.assign(static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height) * 4, 0);
  for (std::size_t i = 0; i < atlas.glyphs.size(); ++i) {
    const Glyph& g = atlas.glyphs[i];
    const SDL_Surface* image = images[i].get();
    if (!image) continue;
    // An image taller than the line is cut, so it can't run into the row below.
    const int rows = std::min(image->h, g.height);
    for (int row = 0; row < rows; ++row) {
      // Source rows are pitch bytes apart, which may be more than width * 4, while atlas rows have
      // no gap; hence the copy row by row.
      const auto* from = static_cast<const std::uint8_t*>(image->pixels) + static_cast<std::ptrdiff_t>(row) * image->pitch;
      std::uint8_t* to = atlas.rgba.data() + (static_cast<std::size_t>(g.y + row) * atlas.width + g.x) * 4;
      std::copy_n(from, static_cast<std::size_t>(g.width) * 4, to);
    }
  }
  return atlas;
}

}  // namespace platform
