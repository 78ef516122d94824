#pragma once
// The desktop's analytics sink: one JSON line per event, {"event": ..., "time": ..., "params":
// {...}}, appended to a file in the save directory. When the file would grow past its limit it
// becomes the one older file (its name with ".1"), replacing the one before, so the two together
// never hold much more than twice the limit. A file that cannot be written loses the event,
// logged once.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/Analytics.h"

namespace platform {

class FileAnalytics final : public Analytics {
 public:
  static constexpr std::size_t defaultLimit = 256 * 1024;
  // file: where the events go; wallSeconds: the wall clock's seconds since 1970, for "time".
  FileAnalytics(std::filesystem::path file, std::function<double()> wallSeconds, std::size_t limit = defaultLimit);

  void send(const std::string& event, const AnalyticsParameters& parameters) override;

  // The line written for an event at a time, without its newline.
  static std::string line(const std::string& event, const AnalyticsParameters& parameters, double time);

 private:
  std::filesystem::path file_;
  std::function<double()> wallSeconds_;
  std::size_t limit_;
  bool failed_ = false;
};

}  // namespace platform
