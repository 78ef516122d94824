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

}  // namespace

void logLine(const std::string& line) {
  LogSink& s = sink();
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
