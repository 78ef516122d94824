#pragma once
// The game's leaderboard numbers on the platform's game service: board 1, the game's only board,
// maps by device kind to the service's identifier (settings on "Android", "iPhone" and "iPad";
// the number 1 elsewhere). Score submission and board display take the game's number. Main
// thread only.

#include <map>
#include <optional>
#include <string>

#include "platform/GameService.h"

namespace services {

// Board number to identifier; filled by initLeaderboardIds.
const std::map<int, std::string>& leaderboardIds();
// Sets board 1's identifier for the device kind from the settings. Once, after the settings.
void initLeaderboardIds(const std::string& deviceKind);

// The game's only leaderboard, which runs are submitted to and the menu's button shows.
inline constexpr int kGameBoard = 1;

// Submits score to the board with that number: logs the number and the identifier and, when
// the board has one, hands the score (and what it was made with) to the game service.
void submitScore(int board, double score, const platform::ScoreDetails& details);
// Shows the board with that number: logs the number and the identifier and, when the board has
// one, opens the board screen over the game. Nothing otherwise.
void showLeaderboard(int board);

}  // namespace services
