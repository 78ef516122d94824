// Achievements on the booted game with the desktop's game service: progress that never goes
// back, the banner on a completion and its timing, the gem trigger, re-sending all progress and
// the identifiers per device.

#include <gtest/gtest.h>

#include <algorithm>

#include "frame/GUIButton.h"
#include "case_name.h"
#include "booted_fixture.h"
#include "frame/Screen.h"
#include "platform/FileKeyValueStore.h"
#include "platform/LocalGameService.h"
#include "platform/Log.h"
#include "state/savedgame.h"

namespace {

using game_test::Boot;
using game_test::BootedGame;
using services::achievementId;
using services::updateAch;

// Boots the whole game for each test, pushes progress into it and checks the result in three
// places: the achievements table of the saved game, the desktop game service, and the banner
// object in the scene tree. Progress enters through updateAch, through a change of the gem count,
// or by writing the table directly and syncing. Each test calls start() first, because the
// service, the saved game and the scene are read from the running game. Banner checks follow
// stepped frames, since the banner appears, moves and goes with game time.
class Achievements : public BootedGame {
 protected:
  // The reference cast throws std::bad_cast when the booted platform carries another kind of game
  // service, so a wrong set-up fails at once.
  platform::LocalGameService& service() {
    return dynamic_cast<platform::LocalGameService&>(platform_->gameService());
  }
  // Gives 0 for a missing table and for a missing entry alike, so a 0 here cannot tell an absent
  // entry from stored zero progress.
  static double stored(const std::string& identifier) {
    const frame::TablePtr record = state::savedgame().table("achievements");
    return record ? record->get(identifier).number() : 0.0;
  }
  // Looks the object up afresh on each call, because a finished banner leaves the tree and a kept
  // pointer would outlive it.
  static frame::CGUIButton* banner() {
    engine::SceneObject* object = frame::core::root()->find("notification");
    return object ? object->get<frame::CGUIButton>() : nullptr;
  }
  // Counts the root's direct children, so a second banner shows up that a search by name would
  // hide.
  static int banners() {
    int n = 0;
    for (const auto& child : frame::core::root()->children()) n += child->name() == "notification";
    return n;
  }
};

TEST_F(Achievements, ProgressIsCappedNeverGoesBackAndIsReportedOnce) {
  start();
  const std::string id = *achievementId("ACH_UNLOCK_THE_LIMO");
  // Each step builds on the one before: 40 after 60 keeps 60, 150 is cut to 100 and completes it,
  // and a further 100 brings no second banner.
  const struct {
    double reported, kept;
    bool banner;
  } steps[] = {{60, 60, false}, {40, 60, false}, {60, 60, false}, {150, 100, true}, {100, 100, false}};
  for (const auto& step : steps) {
    updateAch(id, step.reported, true);
    frames(2);
    EXPECT_EQ(stored(id), step.kept) << step.reported;
    EXPECT_EQ(service().progress(id), step.kept) << step.reported;
    EXPECT_EQ(banners(), step.banner ? 1 : 0) << step.reported;
    // 4.5 s outlasts the banner, so the 0 expected in the last step means that no new one was
    // made.
    if (step.banner) seconds(4.5);  // gone before the next step
  }
}

TEST_F(Achievements, NothingAsIdentifierOrWithoutAnnounceShowsNothing) {
  start();
  EXPECT_EQ(achievementId("ACH_NOT_A_KEY"), std::nullopt);
  updateAch(achievementId("ACH_NOT_A_KEY"), 100, true);
  updateAch(*achievementId("ACH_UNLOCK_APOLLO"), 100, false);
  // The service has no title for an identifier of no key: stored all the same, no banner.
  updateAch(std::string("NotAnIssuedId"), 100, true);
  frames(3);
  EXPECT_EQ(banners(), 0);
  EXPECT_EQ(stored(*achievementId("ACH_UNLOCK_APOLLO")), 100);
  EXPECT_EQ(stored("NotAnIssuedId"), 100);
  // The two entries are the Apollo one and the unknown identifier; reading a value back as 0 could
  // not prove that the nullopt call added nothing.
  EXPECT_EQ(state::savedgame().table("achievements")->size(), 2u) << "the absent key left no entry";
}

TEST_F(Achievements, TheBannerSlidesInHangsAndIsGoneAfterItsTime) {
  start();
  const float top = static_cast<float>(frame::Screen.min.y);
  updateAch(achievementId("ACH_UNLOCK_APOLLO"), 100, true);
  frames(1);
  frame::CGUIButton* button = banner();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text, "Apollo Unlocked");
  EXPECT_TRUE(button->disabled);
  EXPECT_NEAR(button->size.x, 873.81335f, 1e-3);
  EXPECT_NEAR(button->size.y, 109.22667f, 1e-3);
  // Half the width to the left of zero, 873.81335 / 2 = 436.90668, which centres the banner on x =
  // 0.
  EXPECT_NEAR(button->position.x, -436.90668f, 1e-3);
  EXPECT_NEAR(button->position.y, top - 109.22667f, 1e-3) << "starts just above the top edge";

  // Times count from the update. At 3.95 s the banner still exists but has already left its
  // hanging place on the way up.
  const struct {
    double at;
    bool hanging;
  } samples[] = {{0.4, true}, {2.0, true}, {3.7, true}, {3.95, false}};
  // One frame has already run, so the first wait is 0.4 - 1/60 s, and later waits are the
  // differences between samples.
  double now = 1.0 / 60.0;
  for (const auto& sample : samples) {
    seconds(sample.at - now);
    now = sample.at;
    ASSERT_NE(banner(), nullptr) << sample.at;
    if (sample.hanging) {
      // Hanging leaves the top 8 units above the screen edge, so the slide from the start covers
      // 109.22667 - 8 = 101.22667 units.
      EXPECT_NEAR(banner()->position.y, top - 8.0f, 1e-3) << sample.at;
    } else {
      EXPECT_LT(banner()->position.y, top - 8.0f) << sample.at;
    }
  }
  seconds(4.25 - now);
  EXPECT_EQ(banner(), nullptr) << "gone after 4.1 s";
}

TEST_F(Achievements, TheHundredthGemCompletesItAndLaterGemsLeaveItAlone) {
  start();
  const std::string id = *achievementId("ACH_COLLECT_100_GEMS");
  // No updateAch call here: changing the counter in the saved game is enough to report progress,
  // and 99 stays short of a banner.
  state::savedgame().set("gemsCollected", 99);
  frames(2);
  EXPECT_EQ(stored(id), 99);
  EXPECT_EQ(banners(), 0);
  state::savedgame().set("gemsCollected", 100);
  frames(2);
  EXPECT_EQ(stored(id), 100);
  EXPECT_EQ(banners(), 1);
  EXPECT_EQ(banner()->text, "100 Gems Collected");
}

TEST_F(Achievements, GemsBeyondTheHundredAndFirstDoNotCount) {
  start();
  const std::string id = *achievementId("ACH_COLLECT_100_GEMS");
  // Both counts jump over 100 from a new saved game, and neither leaves any progress behind.
  for (double gems : {101.0, 150.0}) {
    state::savedgame().set("gemsCollected", gems);
    EXPECT_EQ(stored(id), 0) << gems;
  }
}

TEST_F(Achievements, SyncReportsStoredProgressAgainAndMakesItLast) {
  start();
  const std::string spider = *achievementId("ACH_UNLOCK_THE_SPIDER");
  const std::string gems = *achievementId("ACH_COLLECT_100_GEMS");
  // Progress kept by the saved game that the service does not hold (a new machine).
  frame::TablePtr record = state::savedgame().table("achievements");
  // Writing straight into the table bypasses updateAch, so the service learns of these values only
  // through the sync.
  record->set(spider, 100);
  record->set(gems, 37);
  services::syncAllAchievements();
  EXPECT_EQ(service().progress(spider), 100);
  EXPECT_EQ(service().progress(gems), 37);
  EXPECT_EQ(service().progress(*achievementId("ACH_UNLOCK_DOVIRO")), 0);
  EXPECT_EQ(banners(), 0);

  // A second store on the same save path sees only what was written to the file, not what the
  // running service holds in memory.
  platform::FileKeyValueStore store(save_);
  platform::LocalGameService reread(store);
  EXPECT_EQ(reread.progress(spider), 100) << "synchronised to the stored file";
  EXPECT_EQ(reread.progress(gems), 37);
}

TEST_F(Achievements, TheListLogsEveryIdentifier) {
  start();
  services::generateOFList();
  const auto& lines = platform::recentLogLines();
  // Fixes the count first, since the loop below would pass on an empty map without checking
  // anything.
  ASSERT_EQ(services::achievements().size(), 8u);
  for (const auto& [key, identifier] : services::achievements()) {
    // The identifier stands in both places of the logged line; the map's own key is used only to
    // label a failure.
    const std::string line = "<key>" + identifier + "</key><string>" + identifier + "</string>";
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << key;
  }
}

struct DeviceCase {
  const char* device;
  bool lowerCase;
};
class AchievementDevices : public Achievements, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(AchievementDevices, IdentifiersAreLowerCasedOnlyOnBlackBerry) {
  start(Boot{GetParam().device});
  const std::string id = *achievementId("ACH_UNLOCK_DOVIRO");
  EXPECT_EQ(id.size(), 18u);
  // The unsigned char parameter matters: isupper is undefined for negative values, which a plain
  // char can hold.
  const bool lower = std::none_of(id.begin(), id.end(), [](unsigned char c) { return std::isupper(c); });
  EXPECT_EQ(lower, GetParam().lowerCase) << id;
  updateAch(id, 100, true);
  EXPECT_EQ(stored(id), 100) << "the saved map holds the identifier as the table does";
  frames(2);
  EXPECT_EQ(banners(), 1) << "the service knows the identifier as given";
}

// GoogleTest takes only letters, digits and underscores in these names, so a device such as "BB10
// Phone" cannot be used unchanged.
INSTANTIATE_TEST_SUITE_P(Devices, AchievementDevices,
                         ::testing::Values(DeviceCase{"iPad", false}, DeviceCase{"Android", false},
                                           DeviceCase{"BB10 Phone", true}, DeviceCase{"Playbook", true}),
                         [](const auto& info) { return game_test::caseName(info.param.device); });

}  // namespace
