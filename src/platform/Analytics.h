#pragma once
// The platform's analytics service: events by name with text parameters. Main thread only.

#include <string>
#include <utility>
#include <vector>

namespace platform {

using AnalyticsParameters = std::vector<std::pair<std::string, std::string>>;

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void send(const std::string& event, const AnalyticsParameters& parameters) = 0;
};

// An analytics service that keeps nothing (fakes, tools).
class NoAnalytics final : public Analytics {
 public:
  void send(const std::string&, const AnalyticsParameters&) override {}
};

}  // namespace platform
