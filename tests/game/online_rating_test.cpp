// The rating request at the end of a run: due on the 7th, 25th, ... completed run once four crafts
// are counted unlocked and this version is not rated; an "iPhone" gets the platform's review
// request instead of that run's advert, an "Android" the game's own dialog, whose answers are
// kept in ratedVersion (or not, for "Remind me later").

#include <gtest/gtest.h>

#include "online_fixture.h"
#include "services/adverts.h"
#include "services/rating.h"
#include "state/savedgame.h"

namespace {

// Builds a table counted from 1, as the saved game's craft list is. A nil value sets nothing but
// still uses up its number: true, true, true, nil, true fills 1, 2, 3 and 5.
frame::TablePtr list(std::initializer_list<frame::Value> values) {
  frame::TablePtr t = frame::newTable();
  int n = 1;
  for (const frame::Value& v : values) {
    if (!v.isNil()) t->set(n, v);
    // Counts on for a nil as well; otherwise the gap would close and the fifth value would land on
    // 4.
    ++n;
  }
  return t;
}

// The count walks from 1 and stops at the first absent entry. A false is present, so the walk goes
// past it without counting: five entries with one false give 4. Numbers and texts are passed over
// in the same way, and no table at all gives 0.
TEST(RatingRule, UnlockedCraftsAreCountedUpToTheFirstGap) {
  const struct {
    frame::TablePtr crafts;
    int count;
  } cases[] = {
      {nullptr, 0},
      {list({true, true, true, frame::Value(), true}), 3},  // 1, 2, 3 and 5
      {list({true, true, true, true}), 4},
      {list({true, false, true, true, true}), 4},  // false is no gap
      {list({true, 1, "yes", true}), 2},         // only true counts
  };
  for (const auto& c : cases) EXPECT_EQ(services::countUnlockedCrafts(c.crafts), c.count);
}

// The due runs lie 18 apart: 7, 7 + 18 = 25, 25 + 18 = 43. The neighbours 6, 8 and 44 show that
// the number must match exactly and not merely be reached.
TEST(RatingRule, DueOnThe7th25th43rdRunOfAnUnratedVersionWithFourCrafts) {
  // A table of its own, so the rule is tested without booting the game.
  frame::CTrackedTable saved(frame::newTable());
  saved.set("unlockedVehicle", list({true, true, true, true}));
  const struct {
    double games;
    bool due;
  } runs[] = {{6, false}, {7, true}, {8, false}, {25, true}, {43, true}, {44, false}};
  for (const auto& r : runs) {
    saved.set("gamesPlayed", r.games);
    EXPECT_EQ(services::reviewRequestDue(saved, "0.1.0"), r.due) << r.games;
  }
  // The loop left 44, which is not due. Back on 7, the ratedVersion alone decides the next two
  // checks.
  saved.set("gamesPlayed", 7);
  saved.set("ratedVersion", "0.1.0");
  EXPECT_FALSE(services::reviewRequestDue(saved, "0.1.0")) << "rated";
  EXPECT_TRUE(services::reviewRequestDue(saved, "0.2.0")) << "a new version asks again";
  // A number 0 stands for not rated, so only the gap in the crafts below can still prevent the
  // request: 1, 2 and 3 count, 5 does not.
  saved.set("ratedVersion", 0);
  saved.set("unlockedVehicle", list({true, true, true, frame::Value(), true}));
  EXPECT_FALSE(services::reviewRequestDue(saved, "0.1.0")) << "three counted";
}

// Each test walks through the due runs by playRunsTo and backToMenu in turn, and answers the
// platform's pending dialog by the index of its button.
class Rating : public online_test::OnlineGame {
 protected:
  // Completes runs until gamesPlayed reaches `games`, with four crafts unlocked.
  void playRunsTo(double games) {
    state::savedgame().set("unlockedVehicle", list({true, true, true, true}));
    // Finishing a run adds one, so the count is set one short and a single run is played:
    // playRunsTo(25) writes 24 and does not play the runs since 7.
    state::savedgame().set("gamesPlayed", games - 1);
    // Set before the run, so that the counts in the tests cover this run alone.
    markLog();
    startRun(1);
    endRunToPanel();
    ASSERT_EQ(state::savedgame().amount("gamesPlayed"), games);
  }
  // Needed between two calls of playRunsTo, as a run ends on its panel and the next one starts
  // from the menu.
  void backToMenu() {
    controller()->cleanUp();
    controller()->setupGame();
  }
};

TEST_F(Rating, AnIPhoneGetsTheReviewRequestOnThe7thRunAndTheAdvertOnThe8th) {
  startOnline({"iPhone"});
  playRunsTo(7);
  EXPECT_EQ(loggedSinceMark("Review request"), 2) << "the game's line and the platform's";
  ASSERT_TRUE(platform_->pendingDialog()) << "the desktop's review request asks";
  EXPECT_EQ(platform_->pendingDialog()->title, "Rate Aerobolt");
  EXPECT_EQ(loggedSinceMark("gameover_takeover"), 0) << "no advert this run";
  ASSERT_TRUE(platform_->answerDialog(1));  // "Not now"
  // One frame for the answer to reach the game before the run's state is cleared.
  frames(1);
  backToMenu();
  // Run 8 is not due, so the advert that the request displaced on run 7 comes again.
  playRunsTo(8);
  EXPECT_EQ(loggedSinceMark("Review request"), 0);
  EXPECT_EQ(loggedSinceMark("ad on:\tgameover_takeover"), 1) << "the advert request instead";
  EXPECT_FALSE(platform_->pendingDialog());
}

TEST_F(Rating, RemindMeLaterAsksAgain18RunsLaterAndTheOtherAnswersAreKept) {
  startOnline({"Android"});
  const std::string version = platform_->bundleVersion();
  playRunsTo(7);
  ASSERT_TRUE(platform_->pendingDialog());
  EXPECT_EQ(platform_->pendingDialog()->title, services::ratingDialogTitle);
  EXPECT_EQ(platform_->pendingDialog()->buttons,
            (std::vector<std::string>{"Don't ask again", "Yes, rate it!", "Remind me later"}));
  // Index 2 is "Remind me later". It leaves ratedVersion at zero, which is what lets run 25 ask
  // again.
  ASSERT_TRUE(platform_->answerDialog(2));
  frames(1);
  EXPECT_EQ(loggedSinceMark("REMIND"), 1);
  EXPECT_TRUE(state::savedgame().isZero("ratedVersion"));
  backToMenu();
  playRunsTo(25);
  ASSERT_TRUE(platform_->pendingDialog()) << "asked again 18 runs later";
  // Index 1 is "Yes, rate it!": it opens the store and stores the version.
  ASSERT_TRUE(platform_->answerDialog(1));
  frames(1);
  EXPECT_EQ(loggedSinceMark("RATE!"), 1);
  EXPECT_EQ(loggedSinceMark("Open URL\tmarket://details?id="), 1) << "the store page of the game";
  EXPECT_EQ(state::savedgame().get("ratedVersion").text(), version);
  backToMenu();
  // By its number run 43 would be due; the stored version alone holds the dialog back, and the
  // advert takes its turn.
  playRunsTo(43);
  EXPECT_FALSE(platform_->pendingDialog()) << "rated: never again for this version";
  EXPECT_EQ(loggedSinceMark("ad on:\tgameover_takeover"), 1);
}

TEST_F(Rating, DontAskAgainKeepsTheVersionAndEachStoreHasItsPage) {
  // The setting's name is "ratePage" with the device kind added without its space, so "BB10 Phone"
  // reads ratePageBB10Phone. The other kinds have no setting here and give their built-in page.
  startOnline({"BB10 Phone"}, {{"ratePageBB10Phone", "appworld://content/1"}});
  services::showRatingDialog();
  // Index 0 is "Don't ask again", which stores the version just as rating does but opens no page.
  ASSERT_TRUE(platform_->answerDialog(0));
  frames(1);
  EXPECT_EQ(state::savedgame().get("ratedVersion").text(), platform_->bundleVersion());
  EXPECT_EQ(logged("Open URL"), 0) << "declining opens nothing";
  EXPECT_EQ(services::ratePage("BB10 Phone"), "appworld://content/1");
  EXPECT_EQ(services::ratePage("Playbook").rfind("http://appworld.blackberry.com/", 0), 0u);
  EXPECT_EQ(services::ratePage("Android").rfind("market://details?id=", 0), 0u);
}

}  // namespace
