/*
 * Decides from the saved game whether to ask for a rating, and asks through the game's own dialog
 * or the platform's review request, depending on the device kind. The dialog's answer returns
 * through answerRatingDialog, which may record the current version in ratedVersion; the platform's
 * request records nothing here.
 */
#include "services/rating.h"

#include <cmath>

#include "engine/Engine.h"
#include "platform/Log.h"
#include "state/savedgame.h"
#include "state/settings.h"

namespace services {

namespace {

constexpr int kCraftsForRequest = 4;
constexpr double kRequestEvery = 18.0;
constexpr double kRequestAt = 7.0;

bool ownDialog(const std::string& deviceKind) {
  return deviceKind == "Android" || deviceKind == "Playbook" || deviceKind == "BB10 Phone";
}

void markRated() {
  state::savedgame().set("ratedVersion", engine::Engine::instance().platform().bundleVersion());
}

}  // namespace

int countUnlockedCrafts(const frame::TablePtr& unlockedVehicle) {
  if (!unlockedVehicle) return 0;
  int count = 0;
  // The first nil ends the count, so crafts after a gap are not seen, and only a boolean true
  // counts: true, false, true, nil, true gives 2.
  for (int n = 1;; ++n) {
    const frame::Value entry = unlockedVehicle->get(n);
    if (entry.isNil()) return count;
    if (entry.isBoolean() && entry.boolean()) ++count;
  }
}

bool reviewRequestDue(const frame::CTrackedTable& saved, const std::string& bundleVersion) {
  if (saved.get("ratedVersion") == frame::Value(bundleVersion)) return false;
  if (countUnlockedCrafts(saved.table("unlockedVehicle")) < kCraftsForRequest) return false;
  // Due at 7, 25, 43 games and so on. It stays due until the number of games changes, so repeated
  // calls at 7 each say yes.
  return std::fmod(saved.amount("gamesPlayed"), kRequestEvery) == kRequestAt;
}

bool makeReviewRequestIfDue() {
  platform::Platform& p = engine::Engine::instance().platform();
  // A run played back asks for no rating: its saved game is the recording's.
  if (state::replayPlaying() || !reviewRequestDue(state::savedgame(), p.bundleVersion())) return false;
  if (ownDialog(p.deviceKind())) {
    showRatingDialog();
  } else {
    platform::log("Review request");
    p.requestReview(state::setting("reviewPage"));
  }
  return true;
}

void showRatingDialog() {
  engine::Engine::instance().platform().showDialog(
      ratingDialogTitle, "If so, please rate this version with 5 stars so we can continue making awesome games!",
      {"Don't ask again", "Yes, rate it!", "Remind me later"}, answerRatingDialog);
}

std::string ratePage(const std::string& deviceKind) {
  if (deviceKind == "BB10 Phone") return state::setting("ratePageBB10Phone");
  if (deviceKind == "Playbook") return state::setting("ratePagePlaybook");
  return state::setting("ratePageAndroid");
}

void answerRatingDialog(int answer) {
  platform::log("Callback", answer);
  // The answer is the button's position from 0. Only 2 leaves the version unmarked; 0 and
  // unexpected numbers count as a refusal.
  if (answer == 1) {
    platform::logLine("RATE!");
    markRated();
    platform::Platform& p = engine::Engine::instance().platform();
    const std::string page = ratePage(p.deviceKind());
    if (!page.empty()) p.openUrl(page);
  } else if (answer == 2) {
    platform::logLine("REMIND");
  } else {
    markRated();
  }
}

}  // namespace services
