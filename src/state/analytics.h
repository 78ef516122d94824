#pragma once
// Analytics events. The desktop has no analytics service: each event is a log line
// "ANALYTICS" and the event's name.

#include <string>

namespace state {

void sendAnalytics(const std::string& event);

}  // namespace state
