#pragma once
// The game's three fonts, made once in the second start-up stage.

#include <map>
#include <string>

#include "engine/gui/Font.h"

namespace frame {

// Named fonts; its only entry is "score" (the game font).
inline std::map<std::string, engine::FontPtr> fonts;
inline engine::FontPtr gameFontNS;
inline engine::FontPtr gameFont;  // the same font object as gameFontNS
inline engine::FontPtr digiFont;
inline engine::FontPtr boomFont;

// The glyph sets (each font can show only these).
inline constexpr const char* kGameFontGlyphs =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ,.?!@/:;()_-'$\u20ac\u00a3\u00a5+ ";
inline constexpr const char* kDigiFontGlyphs = "cmkse0123456789:;/*=()_-+. ";
inline constexpr const char* kBoomFontGlyphs = "0123456789x";

}  // namespace frame
