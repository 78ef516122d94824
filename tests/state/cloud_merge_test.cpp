// The merge of a cloud copy into the saved game, over the local store on a scratch directory:
// the cases of the merge rule as a table, the copies it refuses, the change callbacks that
// carry over to a copy taken in, and what the cloud set-up gives save.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../engine/render_fakes.h"
#include "../platform/temp_dir.h"
#include "frame/tablestore.h"
#include "frame/tabletext.h"
#include "platform/FileKeyValueStore.h"
#include "platform/Log.h"
#include "state/cloud.h"
#include "state/controls.h"
#include "state/savedgame.h"

namespace {

using frame::Value;
using state::CloudOutcome;

// Drives the merge by handing cloud_callback an event, a key and a text, then reads the outcome
// from lastCloudNotice, the record in memory, the stored text, the log and the alerts. The saved
// game, the fresh-start flag and the save hook are shared by the whole process, so the fixture
// resets them around each test and the table tests call SetUp again for each case. The order
// within a case is reset, new store, launch, callback: the launch must have saved before the cloud
// copy arrives, or there is no local game to weigh against it.
struct Field {
  const char* key;
  Value value;  // nil: the field is left out
};

struct Alert {
  std::string title, message, button;
};

class CloudMerge : public ::testing::Test {
 protected:
  // Called by the framework once per test and by the tables once per case. It leaves store and
  // alerts alone, so a table replaces those itself.
  void SetUp() override {
    state::freshStart() = false;
    state::setCloudSave({});
    state::savedgame() = frame::CTrackedTable();
  }
  // A hook left in place would be called by the next test's save, after the object behind it went
  // out of scope.
  void TearDown() override {
    state::setCloudSave({});
    state::freshStart() = false;
  }

  // Made at the moment of the call, because the tables put a new store in place from case to case.
  // The bucket of 42 marks a record made on this device, against the 7 of gameText.
  state::SaveContext saveContext() {
    return state::SaveContext{
        .store = *store, .deviceKind = "iPad", .processorCount = 4, .now = {1234, 5678},
        .secondsSince2000 = 0.0, .randomBucket = [] { return 42; }};
  }
  state::CloudContext context() {
    return state::CloudContext{.save = saveContext(),
                               .alert = [this](const std::string& t, const std::string& m, const std::string& b) {
                                 alerts.push_back({t, m, b});
                               }};
  }

  // A saved game as the game writes one: the defaults with fields changed, in the stored text form.
  static std::string gameText(const std::vector<Field>& fields) {
    fakes::Store other;
    frame::TablePtr record = frame::newTable();
    state::resetSavedGame(record, {.store = other, .deviceKind = "iPad", .processorCount = 4, .now = {1, 0},
                                   .secondsSince2000 = 0.0, .randomBucket = [] { return 7; }});
    // Runs after the defaults are filled in, so a nil value takes a default field out again, as
    // the cases without saveVersion or usedContinues need.
    for (const Field& f : fields) record->set(f.key, f.value);
    return frame::tableToString(Value(record));
  }

  // This device's saved game as a launch leaves it: loaded (made on a first launch), changed
  // and saved.
  void launchWith(bool fresh, const std::vector<Field>& fields) {
    // A stored game of plain defaults is what makes init_savedgame leave freshStart false; without
    // it the launch counts as the first.
    if (!fresh) store->set("savedgame", gameText({}));
    state::savedgame() = state::init_savedgame(saveContext());
    // A failed ASSERT returns from this helper alone; the test that called it goes on.
    ASSERT_EQ(state::freshStart(), fresh);
    for (const Field& f : fields) state::savedgame().set(f.key, f.value);
    state::save(*store);
  }

  bool logged(const std::string& line) const {
    const auto& log = platform::recentLogLines();
    return std::find(log.begin(), log.end(), line) != log.end();
  }

  // Declared before store, so the directory exists when the store opens it and outlasts it on
  // destruction.
  platform_test::TempDir dir;
  std::unique_ptr<platform::FileKeyValueStore> store = std::make_unique<platform::FileKeyValueStore>(dir.path());
  std::vector<Alert> alerts;
};

// heroLocked with both heroes open.
Value bothOpen() {
  frame::TablePtr t = frame::newTable();
  t->append(false);
  t->append(false);
  return Value(t);
}

// Table entries count from 1, so 2 is the second hero. A record without the list gives nil.
Value doviroLocked(const frame::CTrackedTable& saved) {
  const frame::TablePtr locks = saved.table("heroLocked");
  return locks ? locks->get(2) : Value();
}

// Equal counts go to the cloud: 10 continues against 10 ends as Update with the cloud's 400 coins.
// A larger usedContinues does not win by itself: 20 and 0 here against 15 and 1 there stays local.
// Doviro's lock is the exception to taking a copy whole, since he ends up open if either side has
// him open, even when this device's 5 continues lose to the cloud's 30.
TEST_F(CloudMerge, TheRuleDecidesWhichCopyStays) {
  struct Case {
    const char* name;
    bool fresh;                       // this device started without a saved game
    std::vector<Field> local;         // changed on this device's saved game
    std::vector<Field> cloud;         // changed on the cloud's copy
    CloudOutcome outcome;
    double gems;                      // continues afterwards
    bool doviroLocked;                // afterwards
    const char* analytics;            // the event sent
  } cases[] = {
      {"fresh install takes a richer copy", true, {}, {{"continues", 50}}, CloudOutcome::Init, 50, true,
       "iCloud: init"},
      {"fresh install takes a poorer copy whole", true, {}, {{"continues", 3}, {"totalCoins", 900}},
       CloudOutcome::Init, 3, true, "iCloud: init"},
      {"20/0 against 15/1 keeps local", false, {{"continues", 20}, {"usedContinues", 0}},
       {{"continues", 15}, {"usedContinues", 1}}, CloudOutcome::Keep, 20, true, "iCloud: keep"},
      {"10/0 against 10/0 takes the cloud", false, {{"continues", 10}, {"totalCoins", 5}},
       {{"continues", 10}, {"totalCoins", 400}}, CloudOutcome::Update, 10, true, "iCloud: update"},
      {"Doviro unlocked here stays unlocked", false,
       {{"continues", 5}, {"usedContinues", 1}, {"heroLocked", bothOpen()}},
       {{"continues", 30}}, CloudOutcome::Update, 30, false, "iCloud: update"},
      {"Doviro unlocked in the cloud comes in", false, {{"continues", 5}},
       {{"continues", 30}, {"heroLocked", bothOpen()}}, CloudOutcome::Update, 30, false,
       "iCloud: update"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Each case has its own directory, so names must differ or a later fresh case would find an
    // earlier game. A slash in a name, as in the 20/0 case, acts as a path separator.
    store = std::make_unique<platform::FileKeyValueStore>(dir.path() / c.name);
    launchWith(c.fresh, c.local);
    const std::string localBefore = *store->get("savedgame");
    const std::string cloud = gameText(c.cloud);

    state::cloud_callback(context(), "key_value_change", "savedgame", cloud);

    ASSERT_TRUE(state::lastCloudNotice());
    EXPECT_EQ(state::lastCloudNotice()->outcome, c.outcome);
    EXPECT_EQ(state::savedgame().get("continues"), Value(c.gems));
    EXPECT_EQ(doviroLocked(state::savedgame()), Value(c.doviroLocked));
    EXPECT_TRUE(logged("ANALYTICS\t" + std::string(c.analytics)));
    EXPECT_TRUE(alerts.empty());
    // What a relaunch finds on disk.
    const frame::CTrackedTable relaunched =
        frame::track(frame::stringToTable(platform::FileKeyValueStore(dir.path() / c.name).get("savedgame").value_or(""))
                         .value.table());
    // Read through a second store on the same directory, so this sees the file and not what the
    // first store holds in memory.
    EXPECT_EQ(relaunched.get("continues"), Value(c.gems));
    EXPECT_EQ(doviroLocked(relaunched), Value(c.doviroLocked)) << "the merged lock is on disk at once";
    if (c.outcome == CloudOutcome::Keep) {
      EXPECT_EQ(*store->get("savedgame"), localBefore) << "the local game stays as it was stored";
    } else {
      // Everything but Doviro's lock is the cloud's: coins and the rest come along.
      EXPECT_EQ(state::savedgame().get("totalCoins"), frame::stringToTable(cloud).value.table()->get("totalCoins"));
      // 7 comes from gameText and 42 from this device's context, so the value shows whose record
      // was kept.
      EXPECT_EQ(state::savedgame().get("bucket"), Value(7)) << "the cloud's bucket";
    }
  }
}

// The controls are settings like the others: a copy taken over brings its own (the defaults when
// it has none), a copy kept out leaves this device's.
TEST_F(CloudMerge, TheControlsFollowTheCopyThatStays) {
  state::Controls here = state::defaultControls(), there = state::defaultControls();
  here[state::Control::CraftLeft].key = "a";
  there[state::Control::CraftLeft].key = "z";
  frame::CTrackedTable hereField, thereField;
  state::writeControls(hereField, here);
  state::writeControls(thereField, there);
  const struct {
    const char* name;
    double cloudGems;
    frame::Value cloudControls;
    state::Controls after;
  } cases[] = {
      {"taken over with its controls", 30, thereField.get("controls"), there},
      {"taken over without controls", 30, frame::Value(), state::defaultControls()},
      {"kept out", 1, thereField.get("controls"), here},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    store = std::make_unique<platform::FileKeyValueStore>(dir.path() / c.name);
    // The local game has 10 continues, so a cloud copy with 30 is taken and one with 1 is kept
    // out. The middle case's nil removes the field, and this device's "a" must then give way to
    // the default key.
    launchWith(false, {{"continues", 10}, {"controls", hereField.get("controls")}});
    state::cloud_callback(context(), "key_value_change", "savedgame",
                          gameText({{"continues", c.cloudGems}, {"controls", c.cloudControls}}));
    EXPECT_EQ(state::readControls(state::savedgame()), c.after);
  }
}

// The texts with 99 continues would beat the local 12 if they were accepted, so an unchanged 12
// shows the refusal. The version is looked at before the key: a version 4 text under another key
// still gives NewerVersion, while a version 3 text there gives OtherKey.
TEST_F(CloudMerge, CopiesItCannotUseChangeNothing) {
  struct Case {
    const char* name;
    std::string event, key;
    std::string text;
    CloudOutcome outcome;
    bool alert;
  } cases[] = {
      {"a newer format shows the dialog", "key_value_change", "savedgame", gameText({{"saveVersion", 4}}),
       CloudOutcome::NewerVersion, true},
      {"a newer format under another key shows it too", "key_value_change", "other", gameText({{"saveVersion", 4}}),
       CloudOutcome::NewerVersion, true},
      {"another key", "key_value_change", "other", gameText({{"continues", 99}}), CloudOutcome::OtherKey, false},
      {"another event", "initial_sync", "savedgame", gameText({{"continues", 99}}), CloudOutcome::OtherKey, false},
      {"a text that does not read", "key_value_change", "savedgame", "local __so = {\n\n} \nlocal obj1 = {\n\t[\"con",
       CloudOutcome::Unreadable, false},
      {"an empty text", "key_value_change", "savedgame", "", CloudOutcome::Unreadable, false},
      {"a text that is not a table", "key_value_change", "savedgame", "return 5", CloudOutcome::Unreadable, false},
      {"no saveVersion", "key_value_change", "savedgame", gameText({{"saveVersion", Value()}, {"continues", 99}}),
       CloudOutcome::Incomplete, false},
      {"continues as a text", "key_value_change", "savedgame", gameText({{"continues", "99"}}),
       CloudOutcome::Incomplete, false},
      {"no usedContinues", "key_value_change", "savedgame", gameText({{"usedContinues", Value()}, {"continues", 99}}),
       CloudOutcome::Incomplete, false},
  };
  // A fresh install takes a usable copy whatever its counts, so it has to refuse a bad one just
  // the same.
  for (bool fresh : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (fresh ? " (fresh install)" : ""));
      SetUp();
      alerts.clear();
      // The suffix keeps the second round out of the first round's directories, where a stored
      // game would stop the launch from being fresh.
      store = std::make_unique<platform::FileKeyValueStore>(dir.path() / (c.name + std::string(fresh ? "-f" : "")));
      launchWith(fresh, {{"continues", 12}});
      const std::string localBefore = *store->get("savedgame");
      state::cloud_callback(context(), c.event, c.key, c.text);
      ASSERT_TRUE(state::lastCloudNotice());
      EXPECT_EQ(state::lastCloudNotice()->outcome, c.outcome);
      EXPECT_EQ(state::savedgame().get("continues"), Value(12));
      EXPECT_EQ(*store->get("savedgame"), localBefore);
      ASSERT_EQ(alerts.size(), c.alert ? 1u : 0u);
      if (c.alert) {
        EXPECT_EQ(alerts[0].title, "iCloud sync failed");
        EXPECT_EQ(alerts[0].message,
                  "You are running a more up to date version of Aerobolt Tobbin on some other device. iCloud sync is "
                  "impossible until you update this one too!");
        EXPECT_EQ(alerts[0].button, "Dismiss");
        EXPECT_TRUE(logged("ANALYTICS\tiCloud version missmatch"));
      }
    }
  }
}

TEST_F(CloudMerge, ChangeCallbacksCarryOverToACopyTakenIn) {
  launchWith(false, {{"continues", 5}});
  std::vector<Value> reported;
  state::savedgame().onUpdate("gemsCollected", [&](const Value& v) { reported.push_back(v); });
  state::cloud_callback(context(), "key_value_change", "savedgame", gameText({{"continues", 40}}));
  ASSERT_EQ(state::lastCloudNotice()->outcome, CloudOutcome::Update);
  state::savedgame().set("gemsCollected", 41);
  // One entry for one set: the callback was neither lost nor doubled, and the merge itself
  // reported nothing.
  EXPECT_EQ(reported, std::vector<Value>{Value(41)});
  // And again over a second copy.
  state::cloud_callback(context(), "key_value_change", "savedgame", gameText({{"continues", 45}}));
  state::savedgame().set("gemsCollected", 46);
  EXPECT_EQ(reported, (std::vector<Value>{Value(41), Value(46)}));
}

// A cloud store that keeps what it is asked, in order.
class RecordingCloud : public platform::CloudStore {
 public:
  explicit RecordingCloud(bool on) : on_(on) {}
  bool initialise() override {
    calls.push_back("initialise");
    return on_;
  }
  bool enabled() const override { return on_; }
  std::optional<std::string> get(const std::string& key) override {
    calls.push_back("get " + key);
    // Nothing is stored in this cloud, so init_cloud has no copy to merge.
    return std::nullopt;
  }
  void set(const std::string& key, const std::string& text) override {
    calls.push_back("set " + key);
    texts.push_back(text);
  }
  bool synchronise() override {
    calls.push_back("synchronise");
    return true;
  }
  void setChangeHandler(ChangeHandler handler) override {
    calls.push_back("handler");
    // Notes whether a handler was given, without keeping it, so this cloud reports no change back.
    hasHandler = static_cast<bool>(handler);
  }
  std::vector<std::string> calls;
  std::vector<std::string> texts;
  bool hasHandler = false;

 private:
  bool on_;
};

TEST_F(CloudMerge, SaveStoresTheLocalTextInTheCloudOnlyWhenItIsEnabled) {
  launchWith(false, {});
  RecordingCloud off(false);
  state::init_cloud(off);
  EXPECT_FALSE(state::cloudEnabled());
  state::save(*store);
  // The handler goes in before initialise even when the cloud is off, and neither a read nor
  // save's text follows.
  EXPECT_EQ(off.calls, (std::vector<std::string>{"handler", "initialise"}));
  EXPECT_TRUE(off.hasHandler);

  RecordingCloud on(true);
  state::init_cloud(on);
  EXPECT_TRUE(state::cloudEnabled());
  state::savedgame().set("totalCoins", 321);
  state::save(*store);
  // init_cloud accounts for the calls up to synchronise; save adds the set.
  EXPECT_EQ(on.calls,
            (std::vector<std::string>{"handler", "initialise", "get savedgame", "synchronise", "set savedgame"}));
  ASSERT_EQ(on.texts.size(), 1u);
  EXPECT_EQ(on.texts[0], *store->get("savedgame")) << "byte for byte the text stored locally";
  const auto& log = platform::recentLogLines();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 1], "***********CLOUD SYNC************");
  EXPECT_EQ(log[log.size() - 2], "***** Save game *****");
}

}  // namespace
