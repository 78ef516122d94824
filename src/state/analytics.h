#pragma once
// Analytics events of the game: each is a log line ("ANALYTICS", the event's name, then each
// parameter's key and value) and, while the engine runs, an event of the platform's analytics
// service (on the desktop a line of the save directory's analytics file).

#include <string>

#include "platform/Analytics.h"

namespace state {

void sendAnalytics(const std::string& event, const platform::AnalyticsParameters& parameters = {});

}  // namespace state
