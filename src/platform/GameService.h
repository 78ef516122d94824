#pragma once
// The platform's game service: achievement progress kept for the player by the service. On the
// desktop it is a local one (LocalGameService). Main thread only.

#include <optional>
#include <string>

namespace platform {

class GameService {
 public:
  virtual ~GameService() = default;

  // Tells the service what an achievement is called, for the services whose achievements are
  // not set up elsewhere. The game calls it once per achievement at start-up.
  virtual void describeAchievement(const std::string& identifier, const std::string& title) = 0;
  // Reports an achievement's progress, percent 0..100; the service never lowers what it holds.
  // serviceBanner: whether the service announces a completion itself (the game shows its own
  // banner, so it passes false). Answers the text for the game's banner, or nothing.
  virtual std::optional<std::string> updateAchievement(const std::string& identifier, double percent,
                                                       bool serviceBanner) = 0;
  // Hands the progress reported so far on to the service's lasting copy.
  virtual void synchronize() = 0;
};

}  // namespace platform
