#pragma once
// The boot timing log.

#include <string>

#include "platform/Platform.h"

namespace frame {

// The platform timestamp taken when bench starts.
inline platform::Timestamp bootStartTimestamp;

// Logs "<label>: <whole seconds since boot>" and returns the seconds.
double logTimeSinceBoot(const std::string& label = "");

}  // namespace frame
