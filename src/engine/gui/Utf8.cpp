/*
 * Decodes in one forward pass: the lead byte tells how many continuation bytes follow, and bad
 * input yields a replacement before decoding goes on.
 */
#include "engine/gui/Utf8.h"

namespace engine {

std::u32string decodeUtf8(const std::string& text) {
  std::u32string out;
  decodeUtf8(text, out);
  return out;
}

void decodeUtf8(const std::string& text, std::u32string& out) {
  constexpr char32_t kReplacement = 0xFFFD;
  out.clear();
  // Each round consumes at least one byte and appends one code point, so the byte count is room
  // enough.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
      cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      // A complete but forbidden sequence is skipped whole. A broken one resumes at the byte that
      // broke it: E2 82 41 gives one U+FFFD, then 'A'.
      i = ok ? j : (j > i + 1 ? j : i + 1);
      continue;
    }
    out.push_back(cp);
    i = j;
  }
}

}  // namespace engine
