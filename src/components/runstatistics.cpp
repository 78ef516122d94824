/*
 * Adds a finished run to the saved game's totals and measures it against the best score so far. It
 * must be called once for each run, as every call adds to the totals again.
 */
#include "components/runstatistics.h"

#include "engine/Engine.h"
#include "platform/Log.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace frame {

int recordRunStatistics(int hero, int gemsTaken) {
  CTrackedTable& saved = state::savedgame();
  const CTrackedTable& game = state::gamestate();
  const double score = game.amount("score");
  // Taken before hiscore is raised, or a new best would give 0. A best of 40 and a score of 47
  // return 7.
  const int scoreDiff = static_cast<int>(score - saved.amount("hiscore"));
  saved.add("gamesPlayed", 1);
  if (score > saved.amount("hiscore")) saved.set("hiscore", score);
  // Any hero number other than 2 is counted under the other set of totals.
  const bool doviro = hero == 2;
  saved.add(doviro ? "totalGameTimeDoviro" : "totalGameTime",
            engine::Engine::instance().worldTime() - game.amount("gameStartTime"));
  saved.add(doviro ? "totalGemsCollectedDoviro" : "totalGemsCollectedTobbin", gemsTaken);
  saved.add("totalBamboo", score);
  platform::log("ANALYTICS", "Game Over", "score", score, "gems", gemsTaken, "vehicle",
                saved.amount("selectedVehicle"));
  return scoreDiff;
}

}  // namespace frame
