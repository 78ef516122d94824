// The controller's side of the online services at the end of a run: the rating request or the
// advert, and the run's details for its score.

#include "components/menucontroller.h"
#include "components/runrules.h"
#include "engine/Engine.h"
#include "entities/craftcatalogue.h"
#include "services/adverts.h"
#include "services/rating.h"
#include "state/savedgame.h"

namespace frame {

namespace {

// Least seconds between two adverts at the end of a run.
constexpr double kGameOverAdInterval = 60.0;

}  // namespace

void CMenuController::doReviewRequest() {
  if (!services::makeReviewRequestIfDue()) services::showAd("gameover_takeover", kGameOverAdInterval);
}

platform::ScoreDetails CMenuController::runDetails() const {
  const int craft = static_cast<int>(state::savedgame().amount("selectedVehicle"));
  return {entities::isVehicleIndex(craft) ? entities::vehicleInfo(craft).desc : "",
          currentGameHero == 2 ? "Doviro" : "Tobbin"};
}

}  // namespace frame
