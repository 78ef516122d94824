// The desktop's game service: progress kept under its own key of the local store, surviving a
// new process through the store's commit, never lowered, and the banner titles it answers.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/FileKeyValueStore.h"
#include "platform/LocalGameService.h"
#include "temp_dir.h"

namespace {

using platform::FileKeyValueStore;
using platform::LocalGameService;

TEST(LocalGameService, ProgressSurvivesARestartThroughTheStoredFile) {
  platform_test::TempDir dir;
  {
    // The block stands for the first process. At its end the service goes first and then the
    // store, so the second pair below has only the file to learn from.
    FileKeyValueStore store(dir.path());
    LocalGameService service(store);
    service.updateAchievement("AchOne", 40, false);
    service.updateAchievement("AchTwo", 100, false);
    service.synchronize();
  }
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "gameservice")) << "kept in its own file";
  FileKeyValueStore store(dir.path());
  LocalGameService again(store);
  EXPECT_EQ(again.progress("AchOne"), 40);
  EXPECT_EQ(again.progress("AchTwo"), 100);
  EXPECT_EQ(again.progress("never"), 0);
}

// Commits 30 and then reports 60 without a commit. Reading 30 afterwards shows that neither
// destructor writes: if one did, the restart would find 60.
TEST(LocalGameService, UncommittedProgressIsLostButCommittedProgressIsNot) {
  platform_test::TempDir dir;
  {
    FileKeyValueStore store(dir.path());
    LocalGameService service(store);
    service.updateAchievement("Ach", 30, false);
    service.synchronize();
    service.updateAchievement("Ach", 60, false);  // no commit follows: the process "dies"
  }
  FileKeyValueStore store(dir.path());
  EXPECT_EQ(LocalGameService(store).progress("Ach"), 30);
}

TEST(LocalGameService, ProgressNeverGoesBack) {
  platform_test::TempDir dir;
  FileKeyValueStore store(dir.path());
  LocalGameService service(store);
  // The held value is the running maximum of what was reported: 40 after 60 leaves 60, and 0 after
  // 100 leaves 100.
  const struct {
    double reported, held;
  } steps[] = {{20, 20}, {60, 60}, {40, 60}, {60, 60}, {100, 100}, {0, 100}};
  for (const auto& step : steps) {
    service.updateAchievement("Ach", step.reported, false);
    EXPECT_EQ(service.progress("Ach"), step.held) << "after reporting " << step.reported;
  }
}

TEST(LocalGameService, AnswersTheDescribedTitleOrNothing) {
  platform_test::TempDir dir;
  FileKeyValueStore store(dir.path());
  LocalGameService service(store);
  service.describeAchievement("Known", "Known Title");
  EXPECT_EQ(service.updateAchievement("Known", 100, false), std::optional<std::string>("Known Title"));
  EXPECT_EQ(service.updateAchievement("Unknown", 100, false), std::nullopt);
  EXPECT_EQ(service.progress("Unknown"), 100) << "progress is kept without a title";
  // Identifiers are told apart by case (some devices lower-case them).
  EXPECT_EQ(service.updateAchievement("known", 50, false), std::nullopt);
}

TEST(LocalGameService, StoredTextThatDoesNotReadStartsEmpty) {
  // Three rows hold nothing usable for "Ach": text that is no JSON, an array where an object is
  // needed, and a string where a number is needed. The last row is well formed and shows that a
  // good value does get through.
  const struct {
    const char* text;
    double kept;
  } cases[] = {
      {"not json at all", 0},
      {"[1, 2, 3]", 0},
      {"{\"Ach\": \"high\", \"Other\": 70}", 0},
      {"{\"Ach\": 55}", 55},
  };
  for (const auto& c : cases) {
    platform_test::TempDir dir;
    // Written straight to the file before the store and service exist, so they meet it as
    // something left by an earlier run.
    platform_test::writeFile(dir.path() / "gameservice", c.text);
    FileKeyValueStore store(dir.path());
    LocalGameService service(store);
    EXPECT_EQ(service.progress("Ach"), c.kept) << c.text;
    // The service works on from what it kept.
    service.updateAchievement("Ach", 80, false);
    // 80 is above every kept value, 55 included, so the rule that progress is never lowered cannot
    // hide a failed update.
    EXPECT_EQ(service.progress("Ach"), 80) << c.text;
  }
}

TEST(LocalGameService, UsesOnlyItsOwnKey) {
  platform_test::TempDir dir;
  FileKeyValueStore store(dir.path());
  store.set("savedgame", "the game's own text");
  // The second argument replaces the default key "gameservice", which must then stay unwritten, as
  // the last check confirms.
  LocalGameService service(store, "achievements-local");
  service.updateAchievement("Ach", 10, false);
  service.synchronize();
  EXPECT_EQ(store.get("savedgame"), std::optional<std::string>("the game's own text"));
  EXPECT_TRUE(store.get("achievements-local").has_value());
  EXPECT_FALSE(store.get("gameservice").has_value());
}

}  // namespace

namespace {

TEST(LocalGameServiceBoards, ScoresKeepBestFirstWithTheirDetailsAndThePlaceOfTheLast) {
  platform_test::TempDir dir;
  FileKeyValueStore store(dir.path());
  std::int64_t now = 1000;
  // The third argument is the time source for the records. It hands out 1000 first and a higher
  // number at each later call, so equal scores can be told apart by their time. It refers to the
  // local variable, which therefore has to outlive the service.
  LocalGameService service(store, "gameservice", [&now] { return now++; });
  // Places count from 1, and a score goes behind those equal to it. The second 5 follows 12 and
  // the first 5, so it comes third; 0 is then fourth, and 30 goes to the front.
  const struct {
    double score;
    int place;  // of this score when it comes
  } runs[] = {{5, 1}, {12, 1}, {5, 3}, {0, 4}, {30, 1}};
  for (const auto& run : runs) {
    service.submitScore("1", run.score, {"Rocket", "Tobbin"});
    EXPECT_EQ(service.board("1", 10).lastPlace, run.place) << run.score;
  }
  const platform::Board b = service.board("1", 3);
  ASSERT_EQ(b.best.size(), 3u) << "at most the count asked for";
  EXPECT_EQ(b.best[0].score, 30);
  EXPECT_EQ(b.best[1].score, 12);
  EXPECT_EQ(b.best[2].score, 5);
  EXPECT_EQ(b.best[2].time, 1000) << "of equal scores the earlier comes first";
  EXPECT_EQ(b.best[0].details.craft, "Rocket");
  EXPECT_EQ(b.best[0].details.hero, "Tobbin");
  // The total counts every submission, not just the three records asked for.
  EXPECT_EQ(b.submitted, 5);
  EXPECT_TRUE(service.board("other", 10).best.empty()) << "boards are kept apart";
  EXPECT_EQ(service.board("other", 10).submitted, 0);
}

TEST(LocalGameServiceBoards, BoardsSurviveARestartAndKeepAtMostTheirRecords) {
  platform_test::TempDir dir;
  {
    FileKeyValueStore store(dir.path());
    LocalGameService service(store);
    // Scores rise from 0 to kBoardRecords + 19, each beating those before it. That is twenty more
    // than a board holds, so the lowest twenty drop off and 20 is the lowest one kept.
    for (int i = 0; i < LocalGameService::kBoardRecords + 20; ++i) service.submitScore("1", i, {"Box", "Doviro"});
    service.submitScore("1", -1, {"Box", "Doviro"});  // below every record kept
    // All kBoardRecords + 20 earlier scores beat -1, so its place lies beyond the number of
    // records a board can hold. Places therefore count dropped scores too.
    EXPECT_EQ(service.board("1", 1000).lastPlace, LocalGameService::kBoardRecords + 21);
    service.synchronize();
  }
  FileKeyValueStore store(dir.path());
  LocalGameService again(store);
  const platform::Board b = again.board("1", 1000);
  EXPECT_EQ(b.best.size(), static_cast<std::size_t>(LocalGameService::kBoardRecords));
  EXPECT_EQ(b.best.front().score, LocalGameService::kBoardRecords + 19);
  EXPECT_EQ(b.submitted, LocalGameService::kBoardRecords + 21);
  EXPECT_EQ(b.best.front().details.hero, "Doviro");
}

TEST(LocalGameServiceBoards, StoredBoardsThatDoNotReadAreSurvived) {
  // The records column says how many stored entries survive. In the third row the entry with a
  // text score is dropped, while the one with an unreadable time and craft is kept for its score
  // of 3; with the 9 that makes two.
  const struct {
    const char* text;
    std::size_t records;
  } cases[] = {
      {"not json", 0},
      {R"({"1": 5})", 0},
      {R"({"1": {"best": [{"score": "x"}, {"score": 3, "time": "y", "craft": 4}, {"score": 9}]}})", 2},
      {R"({"1": {"best": [{"score": 1}], "submitted": -4, "lastPlace": 99}})", 1},
  };
  for (const auto& c : cases) {
    platform_test::TempDir dir;
    FileKeyValueStore store(dir.path());
    // Boards are stored under the progress key with ".boards" added. No commit is needed, since
    // the service reads from this same store object.
    store.set("gameservice.boards", c.text);
    LocalGameService service(store);
    const platform::Board b = service.board("1", 10);
    EXPECT_EQ(b.best.size(), c.records) << c.text;
    if (!b.best.empty()) {
      // The third row stores 3 before 9, so this holds only if entries are put in order when read.
      EXPECT_GE(b.best.front().score, b.best.back().score) << c.text << ": best first";
    }
    // The last row stores 99 as the last place and -4 as the total beside one record. Such numbers
    // must be brought back into line: the total covers at least the records held, and the place
    // does not exceed the total.
    EXPECT_LE(b.lastPlace, b.submitted) << c.text;
    EXPECT_GE(b.submitted, static_cast<int>(b.best.size())) << c.text;
  }
}

}  // namespace
