// Any bytes as the save folder's controller mapping file: read line by line, each line taken or
// refused; a taken line checks again the same, and a line built from it checks too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ControllerMapping.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& line : platform::readMappingFile(text)) {
    if (platform::checkedMappingLine(line) != line) __builtin_trap();
    const std::string kept = platform::withMapping(text, line);
    if (platform::readMappingFile(kept).empty()) __builtin_trap();
  }
  // The bytes as a joystick's name: the line built for it always checks.
  const std::string name(text.substr(0, 200));
  if (!platform::checkedMappingLine(
          platform::mappingLine("ff00c6ae09120000170b000000007600", name, {{"a", "b0"}}, "Linux")))
    __builtin_trap();
  return 0;
}
