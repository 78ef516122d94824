// Any bytes given to the stored-table reader: a value or a message, nothing else.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "frame/tabletext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const frame::TableReadResult read = frame::stringToTable(text);
  if (!read.ok() && !read.value.isNil()) std::abort();  // a failed read gives no value
  if (!read.ok() && read.error.find("line ") != 0) std::abort();  // and says where it failed
  return 0;
}
