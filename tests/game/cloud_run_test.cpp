// The cloud copy of the saved game in the running game: a copy that another machine stores while
// a run is on is taken in during the run, the run ends on it, and the achievements keep hearing
// of the new record's progress; a cloud folder that goes leaves the game saving locally.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "frame/tabletext.h"
#include "game_process.h"
#include "platform/FolderCloudStore.h"
#include "platform/Log.h"
#include "platform/LocalGameService.h"
#include "run_fixture.h"
#include "services/achievements.h"
#include "state/cloud.h"

namespace {

namespace fs = std::filesystem;
using frame::Value;

class CloudRun : public run_test::RunGame {};

// The saved game's fields as the text under "savedgame" in a folder holds them.
frame::TablePtr storedIn(const fs::path& folder) {
  return frame::stringToTable(game_process::readFile(folder / "savedgame")).value.table();
}

TEST_F(CloudRun, ACopyArrivingDuringARunIsTakenInAndTheRunEndsOnIt) {
  const fs::path folder = game_process::freshFolder("cloud_run");
  const fs::path cloud = folder / "cloud";
  cloudDir = cloud.string();
  start();
  ASSERT_TRUE(state::cloudEnabled());
  startRun();

  // Another machine stores its game: this one's as the game wrote it, with its own progress.
  frame::TablePtr theirs = frame::stringToTable(*platform_->localStore().get("savedgame")).value.table();
  ASSERT_TRUE(theirs);
  theirs->set("continues", 60);
  theirs->set("totalCoins", 4321);
  theirs->set("gamesPlayed", 7);
  theirs->set("gemsCollected", 3);
  platform::FolderCloudStore other(cloud, folder / "other-seen");
  ASSERT_TRUE(other.initialise());
  other.set("savedgame", frame::tableToString(Value(theirs)));

  frames(2);
  EXPECT_EQ(gameState(), "flight") << "the run goes on";
  ASSERT_TRUE(state::lastCloudNotice());
  EXPECT_EQ(state::lastCloudNotice()->outcome, state::CloudOutcome::Init) << "this install started without a game";
  EXPECT_EQ(state::savedgame().get("continues"), Value(60));
  EXPECT_EQ(storedIn(save_)->get("continues"), Value(60)) << "taken in on disk at once";

  // A gem picked up now still reaches the achievement registered on the record it replaced.
  state::savedgame().add("gemsCollected", 1);
  const auto* service = dynamic_cast<platform::LocalGameService*>(&platform_->gameService());
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->progress(*services::achievementId("ACH_COLLECT_100_GEMS")), 4.0);

  // The run ends on the copy taken in, and its save goes to both places, byte for byte.
  endRunToPanel();
  EXPECT_EQ(state::savedgame().get("gamesPlayed"), Value(8));
  EXPECT_EQ(game_process::readFile(save_ / "savedgame"), game_process::readFile(cloud / "savedgame"));
  EXPECT_EQ(storedIn(cloud)->get("gamesPlayed"), Value(8));
  EXPECT_EQ(storedIn(cloud)->get("totalCoins"), state::savedgame().get("totalCoins"));

  // And the other machine hears of it.
  std::string heard;
  other.setChangeHandler([&](const std::string&, const std::string&, const std::string& text) { heard = text; });
  other.deliverChanges();
  EXPECT_EQ(heard, game_process::readFile(cloud / "savedgame"));
}

TEST_F(CloudRun, AFolderThatGoesLeavesTheGameSavingLocallyUntilItIsBack) {
  const fs::path folder = game_process::freshFolder("cloud_gone");
  const fs::path cloud = folder / "sync" / "aerobolt";
  fs::create_directories(cloud.parent_path());
  cloudDir = cloud.string();
  start();
  ASSERT_TRUE(state::cloudEnabled());

  fs::remove_all(folder / "sync");  // the sync tool's folder unmounted
  frames(2);
  state::savedgame().set("totalCoins", 5000);
  ASSERT_TRUE(frame::PurchaseFlow::exchangeCoinsForGem());  // saved at once
  EXPECT_EQ(storedIn(save_)->get("continues"), Value(11)) << "saved here all the same";
  EXPECT_FALSE(fs::exists(cloud));
  const auto& log = platform::recentLogLines();
  EXPECT_NE(std::find_if(log.begin(), log.end(),
                         [](const std::string& l) { return l.rfind("Cloud folder gone", 0) == 0; }),
            log.end());
  frames(2);
  EXPECT_EQ(gameState(), "menu");

  // Back: the next save reaches it.
  fs::create_directories(cloud);
  state::savedgame().set("totalCoins", 5000);
  ASSERT_TRUE(frame::PurchaseFlow::exchangeCoinsForGem());
  EXPECT_EQ(game_process::readFile(cloud / "savedgame"), game_process::readFile(save_ / "savedgame"));
  EXPECT_EQ(storedIn(cloud)->get("continues"), Value(12));
}

}  // namespace
