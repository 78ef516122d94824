// Recorded runs played back in the game scene: the same course, score and world hash, frame by
// frame, also over a pause of the run and a pause of the playback; the player's saved game is
// the same to the byte afterwards; damaged or foreign recordings are refused and said so; the
// folder keeps the last runs and the best; devices that do not record, record nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "components/replaygallery.h"
#include "frame/tabletext.h"
#include "components/replayplayer.h"
#include "run_fixture.h"
#include "services/replays.h"
#include "state/cloud.h"

namespace {

namespace fs = std::filesystem;

// Every file of the save directory but the replays, by name, with its bytes.
std::map<std::string, std::string> saveFiles(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    files[entry.path().filename().string()] = text.str();
  }
  return files;
}

class ReplayGame : public run_test::RunGame {
 protected:
  void SetUp() override {
    // Every frame's world hash is checked in playback.
    services::replays().setCheckEvery(1);
  }
  void TearDown() override {
    services::replays().setCheckEvery(60);
    run_test::RunGame::TearDown();
  }

  // Flies craft 1 on all three rockets into the first wall and waits for the panel. With pause,
  // the run is paused for a second on the way up.
  void flyIntoAWall(bool pause = false) {
    ASSERT_NO_FATAL_FAILURE(startRun(1));
    ASSERT_TRUE(services::replays().recording());
    key(true, "q");
    key(true, "o");
    key(true, "p");
    seconds(1.0);
    if (pause) {
      press("escape");
      ASSERT_EQ(gameState(), "paused");
      seconds(1.0);
      press("escape");
      ASSERT_EQ(gameState(), "flight");
    }
    seconds(6.5);
    key(false, "q");
    key(false, "o");
    for (int i = 0; i < 60 * 30 && gameState() != "gameover"; ++i) frames(1);
    ASSERT_EQ(gameState(), "gameover");
    ASSERT_FALSE(services::replays().recording());
    ASSERT_TRUE(services::replays().lastRecording());
  }

  services::Recording lastRecording() {
    const std::optional<std::string> text =
        platform_->replayFolder().read(services::replays().lastRecording().value_or(""));
    EXPECT_TRUE(text);
    services::RecordingRead read = services::readRecording(text.value_or(""));
    EXPECT_TRUE(read.recording) << read.error;
    return read.recording.value_or(services::Recording{});
  }

  // Frames until the playback is over (at most a minute of them).
  void playToTheEnd(const std::function<void(int frame)>& each = {}) {
    for (int i = 0; i < 60 * 60 && frame::replayPlayer().active(); ++i) {
      if (each) each(i);
      frames(1);
    }
    ASSERT_FALSE(frame::replayPlayer().active());
  }
};

TEST_F(ReplayGame, ViewReplayPlaysTheRunAgainAndLeavesTheSavedGameAsItWas) {
  start();
  ASSERT_NO_FATAL_FAILURE(flyIntoAWall());
  const services::Recording recorded = lastRecording();
  const int score = static_cast<int>(state::gamestate().amount("score"));
  EXPECT_EQ(recorded.score, score);
  EXPECT_GT(recorded.frames.size(), 300u);
  // The run's own score reaches the board a second after the panel; what follows must not
  // change a byte of that.
  // Saved twice, so that the kept previous copy is this saved game too.
  seconds(1.5);
  state::save();
  state::save();
  const std::map<std::string, std::string> before = saveFiles(save_);
  ASSERT_TRUE(before.count("gameservice.boards")) << "the run's score was not submitted";
  const std::string savedBefore = frame::tableToString(frame::Value(state::savedgame().getTable()));

  // The panel's camera, in the middle of its buttons.
  tap({0.0f, 110.0f});
  ASSERT_TRUE(frame::replayPlayer().active());
  bool sawFlight = false;
  ASSERT_NO_FATAL_FAILURE(playToTheEnd([&](int) { sawFlight = sawFlight || gameState() == "flight"; }));
  EXPECT_TRUE(sawFlight);
  const frame::ReplayPlayer::Result& result = frame::replayPlayer().result();
  EXPECT_TRUE(result.finished);
  EXPECT_TRUE(result.matched) << result.problem;
  EXPECT_EQ(result.score, recorded.score);
  EXPECT_EQ(result.hash, recorded.hash);

  // Back on the panel of the run, nothing of it counted twice.
  EXPECT_EQ(gameState(), "gameover");
  EXPECT_EQ(state::gamestate().amount("score"), score);
  EXPECT_EQ(frame::tableToString(frame::Value(state::savedgame().getTable())), savedBefore);
  frames(10);
  state::save();
  EXPECT_EQ(saveFiles(save_), before);
  EXPECT_EQ(platform_->replayFolder().names().size(), 1u) << "the playback recorded itself";
}

TEST_F(ReplayGame, APausedRunAndAPausedPlaybackStillMatch) {
  start();
  ASSERT_NO_FATAL_FAILURE(flyIntoAWall(true));
  const services::Recording recorded = lastRecording();
  int pausedFrames = 0;
  double total = 0.0;
  for (const services::ReplayFrame& f : recorded.frames) {
    pausedFrames += f.paused ? 1 : 0;
    total += f.seconds;
  }
  EXPECT_GE(pausedFrames, 55);
  EXPECT_NEAR(recorded.flightSeconds, total - pausedFrames / 60.0, 1e-6);

  controller()->playRecording(*services::replays().lastRecording(), state::GameState::gameOver);
  ASSERT_TRUE(frame::replayPlayer().active());
  std::size_t heldAt = 0;
  ASSERT_NO_FATAL_FAILURE(playToTheEnd([&](int i) {
    // The viewer pauses the playback a while, halfway, and goes on at 2x.
    if (i == 200) {
      platform::Event e;
      e.kind = platform::Event::Kind::KeyDown;
      e.name = "space";
      platform_->pushEvent(e);
    }
    if (i == 202) heldAt = frame::replayPlayer().frame();
    if (i == 260) {
      EXPECT_TRUE(frame::replayPlayer().paused());
      EXPECT_EQ(frame::replayPlayer().frame(), heldAt);
      for (const char* name : {"space", "2"}) {
        platform::Event e;
        e.kind = platform::Event::Kind::KeyDown;
        e.name = name;
        platform_->pushEvent(e);
      }
    }
  }));
  const frame::ReplayPlayer::Result& result = frame::replayPlayer().result();
  EXPECT_TRUE(result.matched) << result.problem;
  EXPECT_EQ(result.hash, recorded.hash);
}

TEST_F(ReplayGame, ForeignAndDamagedRecordingsAreRefusedWithAMessage) {
  start();
  ASSERT_NO_FATAL_FAILURE(flyIntoAWall());
  const services::Recording good = lastRecording();
  const std::string savedBefore = frame::tableToString(frame::Value(state::savedgame().getTable()));
  const struct {
    const char* what;
    std::function<void(services::Recording&)> change;
    std::string said;
  } cases[] = {
      {"another build", [](services::Recording& r) { r.build = "0.0.9-0000000000000000"; }, "another build"},
      {"another device", [](services::Recording& r) { r.device = "iPhone"; }, "recorded on an iPhone"},
      {"a vehicle file that does not read", [](services::Recording& r) { r.vehicleText = "[{\"inherit\": "; },
       "vehicle file does not read"},
      {"a vehicle file of no craft", [](services::Recording& r) { r.vehicleText = "{}"; }, "holds no craft"},
      {"a saved game that does not read", [](services::Recording& r) { r.savedGame = "return {"; },
       "saved game does not read"},
      {"a damaged file", nullptr, "damaged"},
      // The same run flown differently from its start: its first checkpoint tells.
      {"another course",
       [](services::Recording& r) {
         std::ostringstream random;
         random << std::mt19937_64(99);
         r.random = random.str();
       },
       "no longer flies"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    services::Recording r = good;
    std::string text;
    if (c.change) {
      c.change(r);
      text = services::writeRecording(r);
    } else {
      text = services::writeRecording(r);
      text.resize(text.size() / 2);
    }
    const std::string name = "run-20230101-000000-" + std::to_string(100 + n++) + ".replay";
    ASSERT_TRUE(platform_->replayFolder().write(name, text, platform::WriteSafety::durable));
    controller()->playRecording(name, state::GameState::gameOver);
    ASSERT_NO_FATAL_FAILURE(playToTheEnd());
    const frame::ReplayPlayer::Result& result = frame::replayPlayer().result();
    // A file that does not read never reaches the player; the others end unmatched.
    if (c.change) {
      EXPECT_EQ(result.name, name);
      EXPECT_FALSE(result.matched);
      EXPECT_NE(result.problem.find(c.said), std::string::npos) << result.problem;
    }
    // Refused ones are told in a timed message over the panel.
    EXPECT_EQ(gameState(), "message");
    EXPECT_NE(controller()->messageText().find(c.said), std::string::npos) << controller()->messageText();
    seconds(3.2);
    EXPECT_EQ(gameState(), "gameover");
    EXPECT_EQ(frame::tableToString(frame::Value(state::savedgame().getTable())), savedBefore);
  }
}

TEST_F(ReplayGame, ACloudCopyArrivingDuringPlaybackIsMergedIntoThePlayersGameAfterIt) {
  start();
  ASSERT_NO_FATAL_FAILURE(flyIntoAWall());
  const double gems = state::savedgame().amount("continues");
  frame::TablePtr copy = frame::newTable();
  frame::mergeTable(*copy, *state::savedgame().getTable());
  copy->set("continues", gems + 5);
  const std::string cloudText = frame::tableToString(frame::Value(copy));
  controller()->playRecording(*services::replays().lastRecording(), state::GameState::gameOver);
  ASSERT_NO_FATAL_FAILURE(playToTheEnd([&](int i) {
    if (i != 100) return;
    state::cloud_callback("key_value_change", "savedgame", cloudText);
    EXPECT_NE(state::savedgame().amount("continues"), gems + 5) << "merged into the replay's copy";
  }));
  EXPECT_TRUE(frame::replayPlayer().result().matched) << frame::replayPlayer().result().problem;
  EXPECT_EQ(state::savedgame().amount("continues"), gems + 5);
}

TEST_F(ReplayGame, TheFolderKeepsTheLastTwentyAndTheFiveBest) {
  start();
  // 30 older runs: scores 0..29, the best the oldest.
  for (int i = 0; i < 30; ++i) {
    services::Recording r;
    r.build = platform_->buildIdentity();
    r.screenWidth = r.screenHeight = 100;
    r.vehicleId = "6";
    r.score = 29 - i;
    char name[64];
    std::snprintf(name, sizeof name, "run-20230101-0000%02d-000.replay", i);
    ASSERT_TRUE(platform_->replayFolder().write(name, services::writeRecording(r), platform::WriteSafety::durable));
  }
  ASSERT_NO_FATAL_FAILURE(flyIntoAWall());
  const std::vector<services::GalleryEntry> kept = services::replays().gallery();
  ASSERT_EQ(kept.size(), 25u);
  // The newest 20: this run and the 19 newest of the old ones (scores 0..18); and the 5 best
  // (29..25), unless this run is among them.
  std::multiset<int> scores;
  for (const services::GalleryEntry& e : kept) scores.insert(e.summary.score);
  for (int s = 25; s <= 29; ++s) EXPECT_EQ(scores.count(s), 1u) << s;
  EXPECT_EQ(kept.front().name, *services::replays().lastRecording());
  // The summaries kept between runs follow the folder: a file removed or added beside the
  // game is gone from the list or in it.
  ASSERT_TRUE(platform_->replayFolder().remove(kept.back().name));
  services::Recording added;
  added.build = platform_->buildIdentity();
  added.screenWidth = added.screenHeight = 100;
  added.vehicleId = "6";
  added.score = 77;
  ASSERT_TRUE(platform_->replayFolder().write("run-20230101-000099-000.replay", services::writeRecording(added),
                                              platform::WriteSafety::losable));
  const std::vector<services::GalleryEntry> after = services::replays().gallery();
  ASSERT_EQ(after.size(), 25u);
  EXPECT_TRUE(std::none_of(after.begin(), after.end(), [&](const auto& e) { return e.name == kept.back().name; }));
  EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const auto& e) { return e.summary.score == 77; }));
}

TEST_F(ReplayGame, DevicesWithoutRecordingAndTheSwitchRecordNothing) {
  for (const char* device : {"Android", "BB10 Phone", "Playbook"}) {
    SCOPED_TRACE(device);
    start({device});
    EXPECT_FALSE(services::replaysOn());
    ASSERT_NO_FATAL_FAILURE(startRun(1));
    EXPECT_FALSE(services::replays().recording());
    TearDown();
  }
  start();
  state::savedgame().set("disableReplays", 1);
  ASSERT_NO_FATAL_FAILURE(startRun(1));
  EXPECT_FALSE(services::replays().recording());
}

TEST(ReplayGallery, OrdersByScoreOrByDate) {
  std::vector<services::GalleryEntry> entries;
  for (auto [name, score] : {std::pair{"run-2024-a", 3}, {"run-2024-c", 3}, {"run-2024-b", 9}}) {
    services::GalleryEntry e;
    e.name = name;
    e.summary.score = score;
    entries.push_back(e);
  }
  const auto names = [](const std::vector<services::GalleryEntry>& list) {
    std::string out;
    for (const auto& e : list) out += e.name.substr(9) + " ";
    return out;
  };
  EXPECT_EQ(names(frame::ReplayGallery::ordered(entries, frame::ReplayGallery::Order::Best)), "b c a ");
  EXPECT_EQ(names(frame::ReplayGallery::ordered(entries, frame::ReplayGallery::Order::Newest)), "c b a ");
  services::GalleryEntry e;
  e.summary = {"x", 1704067220, 5, 2, 13, 75.4};
  EXPECT_EQ(frame::ReplayGallery::rowText(e), "2024-01-01 00:00  Chopper  Doviro  13  1:15");
}

}  // namespace
