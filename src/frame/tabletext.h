#pragma once
// The text form in which the game stores tables (the saved game, locally and in the cloud): a
// small subset of a scripting language's syntax that declares the shared tables, fills them,
// binds each value to obj1, obj2, ... and returns them. The reader accepts that subset only and
// never runs anything.

#include <string>
#include <string_view>
#include <vector>

#include "frame/table.h"

namespace frame {

// Tables may nest (inline, or through shared tables) at most this deep; deeper text does not
// read. The saved game nests two deep.
inline constexpr std::size_t kMaxTableNesting = 100;

// The text form of values (obj1, obj2, ...). Shared and self-holding tables are declared once
// and referred to by number. Numbers are written with 14 significant digits; a number the
// reader could not take back is mended here so that a stored text always reads: infinities
// become the largest finite number of that sign written with 14 digits
// (±1.7976931348623e+308), NaN becomes 0.
std::string tableToString(const std::vector<Value>& values);
std::string tableToString(const Value& value);

// The outcome of reading a stored text.
struct TableReadResult {
  Value value;        // the value bound to obj1; nil when nothing was read
  std::string error;  // empty when the text read; otherwise where it failed and what was met
  bool ok() const { return error.empty(); }
};

// Reads the text form.
TableReadResult stringToTable(std::string_view text);

}  // namespace frame
