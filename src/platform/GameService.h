#pragma once
// The platform's game service: achievement progress and the scores of leaderboards kept for the
// player by the service. On the desktop it is a local one (LocalGameService). Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What a score was made with, kept beside it on the board.
struct ScoreDetails {
  std::string craft;
  std::string hero;
};

// One score on a board: the score, when it was submitted (seconds since 1970-01-01 UTC) and what
// it was made with.
struct ScoreRecord {
  double score = 0.0;
  std::int64_t time = 0;
  ScoreDetails details;
};

// A board as the service holds it: its best records, best first (of equal scores the earlier
// first), the number of scores ever submitted, and the place the last one took (1 the best; 0
// before any).
struct Board {
  std::vector<ScoreRecord> best;
  int submitted = 0;
  int lastPlace = 0;
};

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

  // Submits a score to the board with that identifier. A service that refuses it logs why.
  virtual void submitScore(const std::string& board, double score, const ScoreDetails& details) = 0;
  // The board with that identifier, at most `count` of its best records; empty when unknown.
  virtual Board board(const std::string& board, int count) const = 0;
};

}  // namespace platform
