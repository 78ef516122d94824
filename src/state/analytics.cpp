#include "state/analytics.h"

#include "platform/Log.h"

namespace state {

void sendAnalytics(const std::string& event) { platform::log("ANALYTICS", event); }

}  // namespace state
