#pragma once
// The platform's log: plain lines to stderr and, once opened, to a log file. A line made of
// several values has them separated by tabs. The last lines are kept for diagnostics dumps.

#include <deque>
#include <sstream>
#include <string>

namespace platform {

void logLine(const std::string& line);
// The text as the log writes it: well-formed UTF-8, tabs and line feeds unchanged; every other
// control byte and every byte that is not part of a UTF-8 character as \xNN.
std::string printableText(const std::string& text);
// Opens (truncates) the log file; an empty path closes it.
bool openLogFile(const std::string& path);
// The most recent lines, oldest first (at most `recentLogCapacity`).
const std::deque<std::string>& recentLogLines();
inline constexpr std::size_t recentLogCapacity = 400;

namespace detail {
inline void appendValue(std::ostringstream& out, const std::string& v) { out << v; }
inline void appendValue(std::ostringstream& out, const char* v) { out << v; }
inline void appendValue(std::ostringstream& out, bool v) { out << (v ? "true" : "false"); }
template <typename T>
void appendValue(std::ostringstream& out, const T& v) {
  out << v;
}
}  // namespace detail

// log("EVENT ", name) writes "EVENT \t<name>".
template <typename First, typename... Rest>
void log(const First& first, const Rest&... rest) {
  std::ostringstream out;
  out.precision(14);
  detail::appendValue(out, first);
  ((out << '\t', detail::appendValue(out, rest)), ...);
  logLine(out.str());
}

}  // namespace platform
