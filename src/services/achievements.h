#pragma once
// The game's achievements on the platform's game service: the key table from the game's keys
// to the service's identifiers, the one operation that raises progress (updateAch), the
// re-sending of all progress, the banner shown on a completion, and the saved-game trigger that
// turns collected gems into progress. The saved game keeps its own copy of the progress
// (`achievements`: identifier to percent) so that progress never goes back and a completion is
// announced once. Main thread only, never during a physics callback.

#include <map>
#include <optional>
#include <string>

namespace services {

// One achievement as the game service issued it for this game: the game's key, the service's
// identifier and the title the service shows.
struct AchievementSetting {
  const char* key;
  const char* identifier;
  const char* title;
};

// The key table, key to identifier; empty until init_achievements.
const std::map<std::string, std::string>& achievements();
// The identifier of a key, or nothing for a key the table lacks.
std::optional<std::string> achievementId(const std::string& key);

// Fills the key table for the platform's device kind (identifiers lower-cased on "Playbook"
// and "BB10 Phone"), tells the game service the titles and registers the gem trigger on the
// saved game loaded now. Once, at start-up, after the saved game is loaded.
void init_achievements();

// Raises an achievement's progress to percentage (capped at 100) when it is above what the
// saved game holds: reports it to the game service and keeps it in the saved game (which is not
// saved here). With announce, a completion shows the banner with the service's answer. Nothing
// as identifier does nothing.
void updateAch(const std::optional<std::string>& identifier, double percentage, bool announce);
// Reports every achievement with progress again, then lets the game service synchronise.
void syncAllAchievements();
// The banner that slides in from the top edge with text for 4.1 s, in a task of its own.
// Nothing as text shows nothing.
void runNotification(const std::optional<std::string>& text);
// Logs one property-list line per identifier.
void generateOFList();

}  // namespace services
