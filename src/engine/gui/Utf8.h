#pragma once
// UTF-8 text to code points, for glyph sets and the texts drawn with them.

#include <string>

namespace engine {

// Decodes UTF-8; a malformed or cut-off sequence becomes U+FFFD, which no font holds.
std::u32string decodeUtf8(const std::string& text);
// The same into out (replacing what it held), which keeps its room for the next text.
void decodeUtf8(const std::string& text, std::u32string& out);

}  // namespace engine
