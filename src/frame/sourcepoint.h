#pragma once
// Where in the code a call was made, taken at the caller like std::source_location (which
// clang 14 cannot build with this standard library): tasks remember where they last suspended
// for the error trace.

namespace frame {

struct SourcePoint {
  static constexpr SourcePoint current(const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                                       const char* function = __builtin_FUNCTION()) {
    return SourcePoint{file, line, function};
  }
  constexpr const char* file_name() const { return file_; }
  constexpr int line() const { return line_; }
  constexpr const char* function_name() const { return function_; }

  const char* file_ = "";
  int line_ = 0;
  const char* function_ = "";
};

}  // namespace frame
