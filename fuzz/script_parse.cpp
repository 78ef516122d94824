// Any bytes as an automation script: it parses or names the line that does not, and every
// number of a parsed line converts soundly (the runner's conversions, here without a game).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const frame::script::ParseResult result =
      frame::script::parse(std::string(reinterpret_cast<const char*>(data), size));
  if (!result.error.empty()) {
    if (result.error.rfind("line ", 0) != 0) __builtin_trap();
    return 0;
  }
  for (const frame::script::Command& c : result.commands) {
    const frame::script::CommandSpec* spec = nullptr;
    for (const auto& s : frame::script::commandTable())
      if (c.name == s.name) spec = &s;
    if (!spec) __builtin_trap();
    for (std::size_t i = 0; i < c.args.size(); ++i) {
      const std::string& word = c.args[i];
      switch (spec->args[i]) {
        case frame::script::Arg::Int:
          (void)std::stoi(word);
          break;
        case frame::script::Arg::Number:
        case frame::script::Arg::OptNumber:
          if (!std::isfinite(std::strtof(word.c_str(), nullptr))) __builtin_trap();
          break;
        case frame::script::Arg::X:
        case frame::script::Arg::Y:
          if (!std::isfinite(frame::script::coordinate(word, -512.0f, 512.0f))) __builtin_trap();
          break;
        default:
          break;
      }
    }
  }
  return 0;
}
