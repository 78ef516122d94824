#include "state/analytics.h"

#include "engine/Engine.h"
#include "platform/Log.h"
#include "state/savedgame.h"

namespace state {

void sendAnalytics(const std::string& event, const platform::AnalyticsParameters& parameters) {
  std::string line = "ANALYTICS\t" + event;
  for (const auto& [key, value] : parameters) line += "\t" + key + "\t" + value;
  platform::logLine(line);
  // The saved game is also loaded by tools and tests without an engine; they only log. A run
  // played back again is no event of the player's.
  if (engine::Engine::running() && !replayPlaying()) engine::Engine::instance().platform().analytics().send(event, parameters);
}

}  // namespace state
