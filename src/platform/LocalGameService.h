#pragma once
// The desktop's game service: progress is kept in the local key-value store under its own key,
// as a JSON object from achievement identifier to percent. It reaches the disk at the store's
// next commit (synchronize, or the game's save). The banner text it answers is the title the
// game described, and nothing for an achievement it was never told about.
// Leaderboards are kept under the key + ".boards": per board identifier its best
// kBoardRecords scores with their time, craft and hero, the count of scores submitted and the
// place of the last one. Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/GameService.h"
#include "platform/Platform.h"

namespace platform {

class LocalGameService final : public GameService {
 public:
  // Reads the progress stored under key in store, which must outlive the service. A stored text
  // that does not read is logged and the service starts empty.
  // now: the wall clock in seconds since 1970 that stamps submitted scores (none: 0).
  explicit LocalGameService(KeyValueStore& store, std::string key = "gameservice",
                            std::function<std::int64_t()> now = {});

  // The records a board keeps; a score below all of them still counts for the place.
  static constexpr int kBoardRecords = 100;

  void describeAchievement(const std::string& identifier, const std::string& title) override;
  std::optional<std::string> updateAchievement(const std::string& identifier, double percent,
                                               bool serviceBanner) override;
  void synchronize() override;
  void submitScore(const std::string& board, double score, const ScoreDetails& details) override;
  Board board(const std::string& board, int count) const override;

  // The percent held for identifier; 0 when none was ever reported.
  double progress(const std::string& identifier) const;

 private:
  void write();
  void readBoards();
  void writeBoards();

  KeyValueStore& store_;
  std::string key_;
  std::map<std::string, double> progress_;  // sorted: the stored text is the same every run
  std::map<std::string, std::string> titles_;
  std::function<std::int64_t()> now_;
  std::map<std::string, Board> boards_;
};

}  // namespace platform
