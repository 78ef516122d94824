// Any bytes as the font map: every face the game names, and some it does not, is looked up.
// Never crashes, hangs or leaks, whatever the map holds, and every face gets a pattern the font
// library takes as written (not empty, no control byte: a zero byte would cut it short).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/engine/render_fakes.h"
#include "engine/gui/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fakes::Files files;
  files.files["fonts/faces.json"] = std::string(reinterpret_cast<const char*>(data), size);
  for (const char* face : {"Kronika", "Digit", "PUSAB", "", "sans"}) {
    const std::string pattern = engine::Font::patternForFace(files, face);
    if (pattern.empty() ||
        std::any_of(pattern.begin(), pattern.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
      __builtin_trap();
  }
  return 0;
}
