#include "state/analytics.h"

#include "engine/Engine.h"
#include "platform/Log.h"

namespace state {

void sendAnalyticsEvent(const std::string& event, const platform::AnalyticsParameters& parameters) {
  std::string line = "ANALYTICS\t" + event;
  for (const auto& [key, value] : parameters) line += "\t" + key + "\t" + value;
  platform::logLine(line);
  engine::Engine::instance().platform().analytics().send(event, parameters);
}

}  // namespace state
