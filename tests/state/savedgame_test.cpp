// The saved game through the platform's local store on a scratch directory: first launch,
// migration of older formats, repairs, damaged texts and saving.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../platform/temp_dir.h"
#include "frame/tablestore.h"
#include "platform/FileKeyValueStore.h"
#include "platform/Log.h"
#include "state/controls.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace {

using frame::Value;

// Runs the saved game through launches and saves against real files. init_savedgame reads the
// stored text, migrates or repairs it, or falls back to the previous save and then to defaults,
// and returns a record that the caller has to place in savedgame() before save can write it.
// freshStart tells whether a new game was made; it is shared by the process, so tests set it to
// false before a launch they want to judge. relaunch reopens the store, which limits a test to
// what reached the disk, and the log marker limits it to lines written since.
std::vector<Value> listOf(const Value& v) {
  std::vector<Value> out;
  if (const frame::TablePtr t = v.table())
    for (std::size_t i = 1; i <= t->length(); ++i) out.push_back(t->get(i));
  return out;
}

class SavedGame : public ::testing::Test {
 protected:
  void SetUp() override {
    state::freshStart() = false;
    state::setCloudSave({});
    state::savedgame() = frame::CTrackedTable();
    // The log outlives the single test, so a marker line shows where this one begins.
    platform::logLine(kMarker);
  }
  // The cloud hook of one test refers to a local vector, so it must be gone before another test
  // saves.
  void TearDown() override { state::setCloudSave({}); }

  // The time works out as 1 March 2008: eight years of 365 days, then 62 days, of which 2 are the
  // leap days of 2000 and 2004 and 60 are January and February 2008 (31 + 29). Both the 03/01/2008
  // default and the names of the damaged files rest on it.
  state::SaveContext context(const std::string& device = "iPad", int cores = 4) {
    return state::SaveContext{
        .store = *store,
        .deviceKind = device,
        .processorCount = cores,
        .now = {1234, 5678},
        .secondsSince2000 = 8.0 * 365 * 86400 + 62 * 86400,  // 1 March 2008
        .randomBucket = [] { return 42; },
    };
  }

  // Stores a record written as the game writes it.
  void storeRecord(std::initializer_list<std::pair<const char*, Value>> fields) {
    frame::TablePtr t = frame::newTable();
    for (const auto& [key, value] : fields) t->set(key, value);
    frame::storeTable(*store, "savedgame", Value(t));
  }

  // The store as the next launch finds it: only what was committed.
  void relaunch() { store = std::make_unique<platform::FileKeyValueStore>(dir.path()); }

  // The log lines since the test began.
  static std::vector<std::string> logSinceStart() {
    const auto& lines = platform::recentLogLines();
    // Searching backwards finds the latest marker, so a test can log it again to narrow the view.
    // base() of a reverse iterator points one past the element found, which leaves the marker out;
    // with no marker it gives the whole log.
    const auto marker = std::find(lines.rbegin(), lines.rend(), kMarker);
    return std::vector<std::string>(marker.base(), lines.end());
  }

  static constexpr const char* kMarker = "-- saved game test --";
  platform_test::TempDir dir;
  std::unique_ptr<platform::KeyValueStore> store = std::make_unique<platform::FileKeyValueStore>(dir.path());
};

TEST_F(SavedGame, FirstLaunchCreatesAndStoresTheDefaults) {
  frame::CTrackedTable saved = state::init_savedgame(context());
  EXPECT_TRUE(state::freshStart());
  EXPECT_EQ(logSinceStart(), (std::vector<std::string>{"...Loading saved game", "...DONE", "Initializing savedgame!",
                                                       "INIT SAVEGAME"}));
  const std::pair<const char*, Value> expected[] = {
      {"saveVersion", 3},          {"lastShownInterstitial", "03/01/2008"},
      {"gamesPlayed", 0},          {"ratedVersion", 0},
      {"tutorPlayed", 0},          {"totalPlayTime", 0},
      {"maxPlayTime", 0},          {"hiscore", 0},
      {"sfxVolume", 1},            {"musicVolume", 0.5},
      {"continues", 10},           {"gemsCollected", 0},
      {"usedContinues", 0},        {"selectedVehicle", 1},
      {"selectedHero", 1},         {"gas", 5},
      {"gasReloadSeconds", 120},   {"gasRefillGems", 3},
      {"gasMaxFill", 5},           {"totalCoins", 0},
      {"gemPrice", 5000},          {"bucket", 42},
      {"minAdInterval", 100},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(saved.get(key), value) << key;
  EXPECT_EQ(listOf(saved.get("heroLocked")), (std::vector<Value>{false, true}));
  EXPECT_EQ(listOf(saved.get("unlockedVehicle")), (std::vector<Value>{true}));
  EXPECT_EQ(listOf(saved.get("lastGasChange")), (std::vector<Value>{1234, 5678}));
  ASSERT_TRUE(saved.table("achievements"));
  EXPECT_TRUE(saved.table("achievements")->empty());
  // Asked of the plain table, because the tracked record would read 0 whether or not the field is
  // there.
  EXPECT_FALSE(saved.getTable()->has("disableReplays"));
  // Fields without a default read 0.
  EXPECT_EQ(saved.get("converted"), Value(0));
  EXPECT_EQ(saved.amount("totalBamboo") + 12, 12);

  // Stored and committed at once: the next launch finds the same saved game and is no fresh
  // start, even when nothing saved in between.
  relaunch();
  ASSERT_TRUE(store->get("savedgame"));
  // The first launch left the flag true; cleared here, it shows whether this launch sets it again.
  state::freshStart() = false;
  const frame::CTrackedTable again = state::init_savedgame(context());
  EXPECT_FALSE(state::freshStart());
  EXPECT_EQ(frame::tableToString(Value(again.getTable())), frame::tableToString(Value(saved.getTable())));
}

TEST_F(SavedGame, SingleCoreDevicesStartWithoutReplays) {
  const frame::CTrackedTable saved = state::init_savedgame(context("Android", 1));
  EXPECT_EQ(saved.get("disableReplays"), Value(1));
}

// What each step changes can be read from the table: from version 0 gasMaxFill is set to 5, from 1
// and 2 a stored 7 stays, and gemPrice becomes 5000 for anything below 3. A saveVersion that is
// negative, fractional or a text counts as 0, so its stored 9 becomes 5. A version 4 record gets
// no defaults, hence the zeros.
TEST_F(SavedGame, OlderFormatsAreMigrated) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, Value>> stored;
    Value saveVersion, gasMaxFill, gemPrice;
  };
  const Case cases[] = {
      {"version 0", {{"saveVersion", 0}}, 3, 5, 5000},
      {"version 1 keeps its gas", {{"saveVersion", 1}, {"gasMaxFill", 7}}, 3, 7, 5000},
      {"version 2 keeps its gas", {{"saveVersion", 2}, {"gasMaxFill", 7}, {"gemPrice", 9}}, 3, 7, 5000},
      {"no saveVersion is version 0", {{"gasMaxFill", 9}, {"continues", 4}}, 3, 5, 5000},
      {"current", {{"saveVersion", 3}, {"gasMaxFill", 7}, {"gemPrice", 9}}, 3, 7, 9},
      {"newer is left alone", {{"saveVersion", 4}}, 4, 0, 0},
      {"negative is version 0", {{"saveVersion", -1}, {"gasMaxFill", 9}}, 3, 5, 5000},
      {"fractional is version 0", {{"saveVersion", 1.5}, {"gasMaxFill", 9}}, 3, 5, 5000},
      {"a text is version 0", {{"saveVersion", "2"}, {"gasMaxFill", 9}}, 3, 5, 5000},
  };
  for (const Case& c : cases) {
    frame::TablePtr t = frame::newTable();
    for (const auto& [key, value] : c.stored) t->set(key, value);
    frame::storeTable(*store, "savedgame", Value(t));
    // Kept to show that loading by itself writes nothing back.
    const std::string storedText = *store->get("savedgame");
    const frame::CTrackedTable saved = state::init_savedgame(context());
    EXPECT_FALSE(state::freshStart()) << c.name;
    EXPECT_EQ(saved.get("saveVersion"), c.saveVersion) << c.name;
    EXPECT_EQ(saved.get("gasMaxFill"), c.gasMaxFill) << c.name;
    EXPECT_EQ(saved.get("gemPrice"), c.gemPrice) << c.name;
    // The migration reaches the store only with the next save.
    EXPECT_EQ(*store->get("savedgame"), storedText) << c.name;
  }
}

// The player's controls are a field of the game's own: a saved game of any older format keeps
// them through the migration, and the next save stores them again.
TEST_F(SavedGame, TheControlsOutliveTheMigration) {
  state::Controls changed = state::defaultControls();
  changed[state::Control::CraftMiddle] = {"k", "joystick x"};
  for (int version : {0, 1, 2, 3}) {
    SCOPED_TRACE(version);
    frame::CTrackedTable written;
    state::writeControls(written, changed);
    storeRecord({{"saveVersion", version}, {"controls", written.get("controls")}});
    // save writes the shared record, so the loaded one has to be put there first.
    state::savedgame() = state::init_savedgame(context());
    EXPECT_EQ(state::readControls(state::savedgame()), changed);
    state::save(*store);
    relaunch();
    // The second load reads a record already at version 3, whichever version it began with.
    EXPECT_EQ(state::readControls(state::init_savedgame(context())), changed) << "stored again by the save";
  }
}

TEST_F(SavedGame, RepairsOnLoad) {
  struct Case {
    const char* name;
    const char* device;
    Value storedHiscore;
    Value hiscore;
    std::vector<Value> heroLocked;
  };
  const Case cases[] = {
      {"hiscore kept", "iPad", 42, 42, {false, true}},
      {"hiscore as text becomes 0", "iPad", "42", 0, {false, true}},
      {"hiscore as a table becomes 0", "iPad", frame::newTable(), 0, {false, true}},
      {"Playbook opens Doviro", "Playbook", 7, 7, {false, false}},
  };
  for (const Case& c : cases) {
    frame::TablePtr locked = frame::newTable();
    locked->append(false);
    locked->append(true);
    // Already at version 3, so the changes seen come from the repairs and not from a migration.
    // The hero list starts with the second locked, which makes Playbook's unlocking visible.
    storeRecord({{"saveVersion", 3}, {"hiscore", c.storedHiscore}, {"heroLocked", locked}});
    const frame::CTrackedTable saved = state::init_savedgame(context(c.device));
    EXPECT_EQ(saved.get("hiscore"), c.hiscore) << c.name;
    EXPECT_EQ(listOf(saved.get("heroLocked")), c.heroLocked) << c.name;
  }
}

TEST_F(SavedGame, ADamagedTextIsLoggedAndReplaced) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"cut inside obj1", "local __so = {\n\n} \nlocal obj1 = {\n\t[\"continues\"] = 3"},
      {"not a table", "local obj1 = 5\nreturn obj1\n"},
      {"garbage", "\x89PNG\r\n"},
  };
  for (const Case& c : cases) {
    // A save directory with no previous saved game: the damaged one is all there is.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
    // Opened again after the files are gone, so nothing the old store held in memory is left.
    relaunch();
    store->set("savedgame", c.text);
    state::freshStart() = false;
    // A new marker for each case keeps the log positions below counted from this launch.
    platform::logLine(kMarker);
    const frame::CTrackedTable saved = state::init_savedgame(context());
    EXPECT_TRUE(state::freshStart()) << c.name;
    EXPECT_EQ(saved.get("continues"), Value(10)) << c.name;
    const std::vector<std::string> log = logSinceStart();
    // The checks below index up to log[7], so fewer lines must stop here.
    ASSERT_GE(log.size(), 8u) << c.name;
    EXPECT_EQ(log[2], "ANALYTICS\tSave corruption") << c.name;
    // rfind from position 0 matches a prefix only; the reason that follows may differ by case, so
    // the next check asks merely that there is one.
    EXPECT_EQ(log[3].rfind("FATAL: saved game corrupt:\t", 0), 0u) << c.name;
    EXPECT_GT(log[3].size(), std::string("FATAL: saved game corrupt:\t").size()) << c.name;
    EXPECT_EQ(log[4], platform::printableText(c.text)) << c.name;
    EXPECT_EQ(log[5], "-----------") << c.name;
    EXPECT_EQ(log[6], "Set aside\tsavedgame\tsavedgame~damaged-20080301T000000") << c.name;
    EXPECT_EQ(log[7], "Initializing savedgame!") << c.name;
    // The file keeps the raw bytes, while the log has them in printable form.
    EXPECT_EQ(platform_test::readFile(dir.path() / "savedgame~damaged-20080301T000000"), c.text) << c.name;
    // The new saved game is stored and committed at once, and reads.
    relaunch();
    EXPECT_TRUE(frame::retrieveTable(*store, "savedgame").value.isTable()) << c.name;
  }
}

TEST_F(SavedGame, SaveStoresLocallyAndCommits) {
  state::savedgame() = state::init_savedgame(context());
  state::savedgame().set("totalCoins", 250);
  platform::logLine(kMarker);
  state::save(*store);
  EXPECT_EQ(logSinceStart(), std::vector<std::string>{"***** Save game *****"});
  // Committed: the next launch loads it.
  relaunch();
  state::freshStart() = false;
  EXPECT_EQ(state::init_savedgame(context()).get("totalCoins"), Value(250));
  EXPECT_FALSE(state::freshStart());
}

TEST_F(SavedGame, NothingStoredReadsAsNoValueAndNoMessage) {
  const frame::TableReadResult read = frame::retrieveTable(*store, "savedgame");
  // ok with a nil value means nothing was stored, which lets a caller tell a first launch from a
  // damaged text.
  EXPECT_TRUE(read.ok());
  EXPECT_TRUE(read.value.isNil());
}

TEST_F(SavedGame, SaveHandsTheStoredTextToTheCloud) {
  state::savedgame() = state::init_savedgame(context());
  std::vector<std::string> copies;
  // Holds a reference to copies, so it is valid until the end of this test.
  state::setCloudSave([&](const std::string& text) { copies.push_back(text); });
  platform::logLine(kMarker);
  state::save(*store);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0], *store->get("savedgame"));
  EXPECT_EQ(logSinceStart(), (std::vector<std::string>{"***** Save game *****", "***********CLOUD SYNC************"}));
}

TEST_F(SavedGame, NumbersTheTextCannotHoldNeverMakeTheSaveUnreadable) {
  state::savedgame() = state::init_savedgame(context());
  // None of these three can be written as an ordinary number in the text; the fields beside them
  // must survive.
  state::savedgame().set("totalGameTime", std::numeric_limits<double>::infinity());
  state::savedgame().set("totalBamboo", -std::numeric_limits<double>::infinity());
  state::savedgame().set("gemprob", std::numeric_limits<double>::quiet_NaN());
  state::savedgame().set("continues", 17);
  state::save(*store);
  relaunch();
  state::freshStart() = false;
  const frame::CTrackedTable loaded = state::init_savedgame(context());
  EXPECT_FALSE(state::freshStart());
  EXPECT_EQ(loaded.get("continues"), Value(17));
  // Beyond int's range a stored number is clamped to it on load, before anything converts it.
  EXPECT_EQ(loaded.amount("totalGameTime"), 2147483647.0);
  // The lower limit is the upper one negated, one above int's smallest value of -2147483648.
  EXPECT_EQ(loaded.amount("totalBamboo"), -2147483647.0);
  // NaN has no nearest number to clamp to and reads as 0.
  EXPECT_EQ(loaded.get("gemprob"), Value(0));
}

TEST_F(SavedGame, NumbersNoGameWroteAreSetRightOnLoad) {
  // Two kinds of repair: a number out of range is clamped, as 1e308 becomes 2147483647, and a
  // value of the wrong type gives way to the default, as the text "ten" becomes 10. ratedVersion
  // and tutorPlayed are exempt and keep their text and boolean.
  storeRecord({{"saveVersion", 3},
               {"selectedVehicle", 1e308},
               {"gas", frame::newTable()},
               {"continues", "ten"},
               {"totalCoins", -1e300},
               {"bucket", true},
               {"ratedVersion", "1.2"},
               {"tutorPlayed", true},
               {"custom", 5e20}});
  const frame::CTrackedTable saved = state::init_savedgame(context());
  EXPECT_FALSE(state::freshStart());
  EXPECT_EQ(saved.get("selectedVehicle"), Value(2147483647.0));
  EXPECT_EQ(saved.get("gas"), Value(5));
  EXPECT_EQ(saved.get("continues"), Value(10));
  EXPECT_EQ(saved.get("totalCoins"), Value(-2147483647.0));
  EXPECT_EQ(saved.get("bucket"), Value(42));
  EXPECT_EQ(saved.get("ratedVersion"), Value("1.2")) << "a version text is the game's own";
  EXPECT_EQ(saved.get("tutorPlayed"), Value(true));
  // custom is not among the defaults checked at first launch, yet its number is clamped too.
  EXPECT_EQ(saved.get("custom"), Value(2147483647.0));
  const std::vector<std::string> log = logSinceStart();
  for (const char* line : {"Saved game repaired:\tselectedVehicle\twas\t1e+308", "Saved game repaired:\tgas\twas not a number",
                           "Saved game repaired:\tcontinues\twas not a number"})
    EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
}

TEST_F(SavedGame, ADamagedSavedGameGivesWayToThePreviousOne) {
  // Two saves of the game's own, then the current file is damaged on the disk.
  state::savedgame() = state::init_savedgame(context());
  state::savedgame().set("totalCoins", 250);
  state::save(*store);
  // The second save moves the text with 250 to savedgame~prev and leaves 300 in the current file.
  state::savedgame().set("totalCoins", 300);
  state::save(*store);
  std::string damaged = platform_test::readFile(dir.path() / "savedgame");
  damaged.resize(damaged.size() / 2);  // cut off, as a full disk leaves a file written by hand
  // Zero bytes show that the text is carried by its length and not cut at the first one.
  damaged += std::string(3, '\0');
  platform_test::writeFile(dir.path() / "savedgame", damaged);

  // A new store, so the load reads the damaged file and not the text saved above.
  relaunch();
  state::freshStart() = false;
  platform::logLine(kMarker);
  const frame::CTrackedTable loaded = state::init_savedgame(context());
  EXPECT_FALSE(state::freshStart());
  EXPECT_EQ(loaded.get("totalCoins"), Value(250)) << "the save before the damaged one";
  const std::vector<std::string> log = logSinceStart();
  EXPECT_NE(std::find(log.begin(), log.end(), "ANALYTICS\tSave corruption"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "Loaded the previous saved game"), log.end());
  // The damaged text is kept, whole, and the log shows all of it (its zero byte escaped).
  EXPECT_EQ(platform_test::readFile(dir.path() / "savedgame~damaged-20080301T000000"), damaged);
  EXPECT_NE(std::find(log.begin(), log.end(), platform::printableText(damaged)), log.end());
  // The previous one is the current one now, for the next launch too.
  relaunch();
  // Still 250: the fallback was written back as the current game, and this load finds no damage.
  EXPECT_EQ(state::init_savedgame(context()).get("totalCoins"), Value(250));
  EXPECT_FALSE(state::freshStart());

  // Neither reads: a new saved game, with both damaged texts left on the disk.
  platform_test::writeFile(dir.path() / "savedgame", "garbage");
  platform_test::writeFile(dir.path() / "savedgame~prev", "garbage too");
  relaunch();
  // 0 is the default for coins, so neither damaged text nor the earlier 250 was used.
  EXPECT_EQ(state::init_savedgame(context()).get("totalCoins"), Value(0));
  EXPECT_TRUE(state::freshStart());
  // The context's time has not moved, so this text is kept under the same name and takes the place
  // of the first one.
  EXPECT_EQ(platform_test::readFile(dir.path() / "savedgame~damaged-20080301T000000"), "garbage");
}

TEST(GameState, IsATrackedRecordReadingZero) {
  // Starts from an empty record, so the field read next was not set by an earlier test.
  state::gamestate() = frame::track(frame::newTable());
  EXPECT_EQ(state::gamestate().get("gpcontroller"), Value(0));
  state::setState(state::GameState::gameOver);
  EXPECT_EQ(state::gamestate().get("state").text(), "gameover");
}

}  // namespace
