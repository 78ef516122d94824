#include "platform/Log.h"

#include <cstdio>

namespace platform {

namespace {

// The one log sink of the process: stderr, an optional file and the recent lines.
struct LogSink {
  std::FILE* file = nullptr;
  std::deque<std::string> recent;
  ~LogSink() {
    if (file) std::fclose(file);
  }
};

LogSink& sink() {
  static LogSink s;
  return s;
}

// Length of the well-formed UTF-8 sequence at text[i], or 0 when the bytes there are not one.
std::size_t utf8Length(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the first continuation byte
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char c = byte(i + k);
    if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return 0;
  }
  return length;
}

}  // namespace

std::string printableText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t length = utf8Length(text, i);
    if (length > 0 && (c >= 0x20 || c == '\t' || c == '\n') && c != 0x7F) {
      out.append(text, i, length);
      i += length;
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
    out += escaped;
    ++i;
  }
  return out;
}

void logLine(const std::string& text) {
  LogSink& s = sink();
  // Whatever reached the log (stored texts, file names, damaged data) is written whole: a zero
  // byte does not end the line and bytes that are not UTF-8 do not reach readers of the log.
  const std::string line = printableText(text);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  if (s.file) {
    std::fprintf(s.file, "%s\n", line.c_str());
    std::fflush(s.file);
  }
  s.recent.push_back(line);
  while (s.recent.size() > recentLogCapacity) s.recent.pop_front();
}

bool openLogFile(const std::string& path) {
  LogSink& s = sink();
  if (s.file) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  if (path.empty()) return true;
  s.file = std::fopen(path.c_str(), "w");
  return s.file != nullptr;
}

const std::deque<std::string>& recentLogLines() { return sink().recent; }

}  // namespace platform
