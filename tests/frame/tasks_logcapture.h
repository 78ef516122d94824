#pragma once
// Reads the log lines written since a point in a test. The platform keeps only the most recent
// lines, so the point is a marker line rather than a count.

#include <string>
#include <vector>

#include "platform/Log.h"

namespace testlog {

class Capture {
 public:
  Capture() : marker_("-- capture " + std::to_string(++counter()) + " --") { platform::logLine(marker_); }
  std::vector<std::string> lines() const {
    const auto& recent = platform::recentLogLines();
    std::vector<std::string> out;
    for (auto it = recent.rbegin(); it != recent.rend() && *it != marker_; ++it) out.insert(out.begin(), *it);
    return out;
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::string marker_;
};

}  // namespace testlog
