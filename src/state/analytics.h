#pragma once
// Analytics events of the game: each goes to the platform's analytics service and, as a line,
// to the log ("ANALYTICS", the name, then each parameter's key and value).

#include <string>

#include "platform/Analytics.h"

namespace state {

void sendAnalyticsEvent(const std::string& event, const platform::AnalyticsParameters& parameters = {});

}  // namespace state
