#pragma once
// The request to rate the game: due at certain game counts once several crafts are unlocked and
// this version is not rated; on the BlackBerry and Android device kinds the game's own rating
// dialog, elsewhere the platform's review request. Main thread only.

#include <string>

#include "frame/table.h"
#include "frame/tabletracked.h"

namespace services {

// The crafts counted unlocked: entries 1, 2, ... of the list up to the first missing one, those
// that are true. Crafts beyond a gap are not counted; no list counts 0.
int countUnlockedCrafts(const frame::TablePtr& unlockedVehicle);

// Whether the saved game asks for a rating request now: ratedVersion is not bundleVersion, four
// or more crafts are counted unlocked and gamesPlayed modulo 18 is 7.
bool reviewRequestDue(const frame::CTrackedTable& saved, const std::string& bundleVersion);

// Makes the rating request for the device kind when it is due and answers whether it did.
bool makeReviewRequestIfDue();

// The game's rating dialog: three answers, 0 "Don't ask again", 1 "Yes, rate it!" (opens the
// store page of the device kind), 2 "Remind me later"; 0 and 1 set ratedVersion.
void showRatingDialog();
inline constexpr const char* ratingDialogTitle = "Enjoying Aerobolt Tobbin?";
// The answer of the dialog (also for tests).
void answerRatingDialog(int answer);
// The store page "Yes, rate it!" opens on a device kind; empty: none.
std::string ratePage(const std::string& deviceKind);

}  // namespace services
