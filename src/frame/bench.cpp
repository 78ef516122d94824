/*
 * Measures time elapsed since bootStartTimestamp on the platform's clock, for the log and the
 * caller.
 */
#include "frame/bench.h"

#include "engine/Engine.h"
#include "platform/Log.h"

namespace frame {

double logTimeSinceBoot(const std::string& label) {
  const double seconds = platform::Platform::interval(
      bootStartTimestamp, engine::Engine::instance().platform().timestamp());
  // The cast drops the fraction: 2.9 logs as 2, but 2.9 is returned.
  platform::logLine(label + ": " + std::to_string(static_cast<long long>(seconds)));
  return seconds;
}

}  // namespace frame
