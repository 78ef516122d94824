#pragma once
// Readable names for the cases of parameterised suites: "a fall far above the ground waits"
// becomes "AFallFarAboveTheGroundWaits", so ctest and a failure say which case it was.

#include <cctype>
#include <string>

namespace game_test {

// The words of text, each capitalised and joined; anything but letters and digits separates
// words. Never empty.
inline std::string caseName(const std::string& text) {
  std::string name;
  bool wordStart = true;
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (!std::isalnum(c)) {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(c)) : ch;
    wordStart = false;
  }
  return name.empty() ? "Case" : name;
}

}  // namespace game_test
