// Whatever the stored-table reader takes must write a text that reads back. Numbers are written
// with 14 significant digits, so the first writing may round; from then on writing and reading
// must be exact: the second and third texts are equal and so are the values they read as.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frame/tablecompare.h"
#include "frame/tabletext.h"

namespace {

frame::Value mustRead(const std::string& text) {
  const frame::TableReadResult read = frame::stringToTable(text);
  if (!read.ok()) {
    std::fprintf(stderr, "written text does not read: %s\n%s\n", read.error.c_str(), text.c_str());
    std::abort();
  }
  return read.value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const frame::TableReadResult read = frame::stringToTable(text);
  if (!read.ok()) return 0;
  const std::string first = frame::tableToString(read.value);
  const frame::Value once = mustRead(first);
  const std::string second = frame::tableToString(once);
  const frame::Value twice = mustRead(second);
  const std::string third = frame::tableToString(twice);
  if (second != third) {
    std::fprintf(stderr, "writing is not stable:\n%s\n----\n%s\n", second.c_str(), third.c_str());
    std::abort();
  }
  if (!frame::sameValue(once, twice)) {
    std::fprintf(stderr, "value read back differs:\n%s\n", second.c_str());
    std::abort();
  }
  return 0;
}
