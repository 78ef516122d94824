/*
 * Translates the game's board numbers into the game service's identifiers through one static map,
 * which initLeaderboardIds must fill first. submitScore and showLeaderboard look the number up
 * there and log it; for a number without an entry they stop after the log line.
 */
#include "services/leaderboard.h"

#include "engine/Engine.h"
#include "platform/Log.h"
#include "services/boardscreen.h"
#include "state/savedgame.h"
#include "state/settings.h"

namespace services {

namespace {

std::map<int, std::string>& ids() {
  static std::map<int, std::string> table;
  return table;
}

// The pointer leads into the map itself, so it holds only until initLeaderboardIds clears the
// table. Null means the board has no entry.
const std::string* identifierOf(int board) {
  const auto it = ids().find(board);
  return it == ids().end() ? nullptr : &it->second;
}

}  // namespace

const std::map<int, std::string>& leaderboardIds() { return ids(); }

void initLeaderboardIds(const std::string& deviceKind) {
  ids().clear();
  if (deviceKind == "Android")
    ids()[1] = state::setting("leaderboardIdAndroid");
  else if (deviceKind == "iPhone" || deviceKind == "iPad")
    ids()[1] = state::setting("leaderboardIdIos");
  else
    ids()[1] = "1";
}

void submitScore(int board, double score, const platform::ScoreDetails& details) {
  const std::string* id = identifierOf(board);
  platform::log("Leaderboard submit", board, id ? *id : "");
  // A run played back was submitted when it was flown.
  if (!id || state::replayPlaying()) return;
  engine::Engine::instance().platform().gameService().submitScore(*id, score, details);
}

void showLeaderboard(int board) {
  const std::string* id = identifierOf(board);
  platform::log("Leaderboard show", board, id ? *id : "");
  if (!id) return;
  boardScreen().open(*id);
}

}  // namespace services
