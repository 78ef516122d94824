#include "state/savedgame.h"

#include <cassert>
#include <cmath>
#include <ctime>
#include <random>
#include <vector>

#include "engine/Engine.h"
#include "frame/tablestore.h"
#include "platform/Log.h"
#include "state/analytics.h"
#include "state/storedtime.h"

namespace state {

using frame::newTable;
using frame::TablePtr;
using frame::Value;

namespace {

constexpr const char* kSaveKey = "savedgame";

std::function<void(const std::string&)>& cloudSave() {
  static std::function<void(const std::string&)> save;
  return save;
}

// The UTC time a count of seconds since 2000-01-01 falls on, in a strftime format.
std::string utcText(double secondsSince2000, const char* format) {
  constexpr std::time_t kEpochOf2000 = 946684800;
  const std::time_t t = kEpochOf2000 + static_cast<std::time_t>(std::floor(secondsSince2000));
  std::tm when{};
  gmtime_r(&t, &when);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, format, &when);
  return buffer;
}

// "%m/%d/%Y" of the UTC day a count of seconds since 2000-01-01 falls on.
std::string dateOf(double secondsSince2000) { return utcText(secondsSince2000, "%m/%d/%Y"); }

TablePtr list(std::initializer_list<Value> values) {
  TablePtr t = newTable();
  for (const Value& v : values) t->append(v);
  return t;
}

// "YYYYMMDDTHHMMSS" of the UTC time a count of seconds since 2000-01-01 falls on: a name part.
std::string fileTimeOf(double secondsSince2000) { return utcText(secondsSince2000, "%Y%m%dT%H%M%S"); }

// The saved game the store kept before the current one, when there is one and it reads as a
// table; it is stored as the current one at once.
frame::TableReadResult readPrevious(platform::KeyValueStore& store) {
  const std::optional<std::string> text = store.previous(kSaveKey);
  if (!text) return {};
  frame::TableReadResult previous = frame::stringToTable(*text);
  if (!previous.ok() || !previous.value.isTable()) {
    platform::log("The previous saved game does not read either:", previous.ok() ? "not a table" : previous.error);
    return {};
  }
  platform::logLine("Loaded the previous saved game");
  store.set(kSaveKey, *text);
  store.commit();
  return previous;
}

// Raises an older format step by step to the current one. A version below the current one
// that this game never wrote (negative, fractional) or one that is not a number is taken as
// version 0; a newer one is left alone.
void migrate(frame::CTrackedTable& record) {
  while (true) {
    const Value stored = record.get("saveVersion");
    double version = stored.isNumber() ? stored.number() : 0.0;
    if (!(version < currentSaveVersion)) return;
    if (version != 0.0 && version != 1.0 && version != 2.0) version = 0.0;
    if (version == 0.0) {
      record.set("gasMaxFill", 5);
      record.set("saveVersion", 1);
    } else if (version == 1.0) {
      record.set("saveVersion", 2);
    } else {
      record.set("gemPrice", 5000);
      record.set("saveVersion", 3);
    }
  }
}

}  // namespace

namespace {

// The fields of a new saved game, in the order they are written; bucket is the random one.
std::vector<std::pair<const char*, Value>> defaultFields(const SaveContext& context, int bucket) {
  return {
      {"saveVersion", currentSaveVersion},
      {"lastShownInterstitial", dateOf(context.secondsSince2000)},
      {"gamesPlayed", 0},
      {"ratedVersion", 0},
      {"tutorPlayed", 0},
      {"totalPlayTime", 0},
      {"achievements", newTable()},
      {"maxPlayTime", 0},
      {"hiscore", 0},
      {"sfxVolume", 1},
      {"musicVolume", 0.5},
      {"continues", 10},
      {"gemsCollected", 0},
      {"usedContinues", 0},
      {"selectedVehicle", 1},
      {"unlockedVehicle", list({true})},
      {"selectedHero", 1},
      {"heroLocked", list({false, true})},
      {"gas", 5},
      {"lastGasChange", storedTimestamp(context.now)},
      {"gasReloadSeconds", 120},
      {"gasRefillGems", 3},
      {"gasMaxFill", 5},
      {"totalCoins", 0},
      {"gemPrice", 5000},
      {"bucket", bucket},
      {"minAdInterval", 100},
  };
}

// Stored numbers the game converts to whole numbers (craft and hero indices, counts, gas) stay
// within int's range, so that every conversion is sound.
constexpr double kLargestSavedNumber = 2147483647.0;

// A stored saved game that reads may still hold numbers no game wrote (1e308, inf) or other kinds
// where the game keeps numbers (a table for the gas): those are set right here, each logged,
// before any code converts them.
void repairNumbers(frame::CTrackedTable& record, const SaveContext& context) {
  const TablePtr data = record.getTable();
  for (const auto& [key, value] : data->entries()) {
    if (!value.isNumber()) continue;
    const double v = value.number();
    if (std::isnan(v)) {
      platform::log("Saved game repaired:", key.isNumber() ? std::to_string(key.number()) : key.text(), "was not a number");
      record.set(key, Value());
    } else if (std::fabs(v) > kLargestSavedNumber) {
      platform::log("Saved game repaired:", key.isNumber() ? std::to_string(key.number()) : key.text(), "was", v);
      record.set(key, v > 0 ? kLargestSavedNumber : -kLargestSavedNumber);
    }
  }
  for (const auto& [key, fallback] : defaultFields(context, 0)) {
    if (!fallback.isNumber()) continue;
    const Value stored = record.get(key);
    if (stored.isNumber()) continue;
    // The two fields whose other kinds the game writes itself; and the version, which the
    // migration reads (any other kind is version 0).
    const std::string name = key;
    if ((name == "ratedVersion" && stored.isText()) || (name == "tutorPlayed" && stored.isBoolean()) ||
        name == "saveVersion")
      continue;
    // Absent fields read as 0 as they always have; only a value of another kind is replaced.
    if (stored.isNil()) continue;
    platform::log("Saved game repaired:", name, "was not a number");
    record.set(key, name == "bucket" ? Value(context.randomBucket()) : fallback);
  }
}

constexpr const char* kUnusableFolder = "Your progress cannot be saved: the save folder cannot be used.";

SaveNotice& notice() {
  static SaveNotice n;
  return n;
}

void tellSaveFailed(const std::string& text) {
  platform::log("Save failed:", text);
  ++notice().count;
  notice().text = text;
}

// A commit that fails leaves its values pending in the store, for the next save to write.
void commitOrTell(platform::KeyValueStore& store) {
  if (store.commit()) return;
  tellSaveFailed(store.problem() ? kUnusableFolder : "Your progress could not be saved. It will be tried again.");
}

}  // namespace

const SaveNotice& saveNotice() { return notice(); }

frame::CTrackedTable& savedgame() {
  static frame::CTrackedTable record;
  return record;
}

bool& freshStart() {
  static bool fresh = false;
  return fresh;
}

SaveContext gameSaveContext() {
  engine::Engine& engine = engine::Engine::instance();
  platform::Platform& p = engine.platform();
  return SaveContext{
      .store = p.localStore(),
      .deviceKind = p.deviceKind(),
      .processorCount = p.processorCount(),
      .now = p.wallTimestamp(),
      .secondsSince2000 = p.secondsSince2000(),
      .randomBucket = [] { return std::uniform_int_distribution<int>(0, 100)(engine::Engine::instance().random()); },
  };
}

frame::CTrackedTable init_savedgame() {
  return init_savedgame(gameSaveContext());
}

frame::CTrackedTable init_savedgame(const SaveContext& context) {
  if (const std::optional<std::string> problem = context.store.problem()) {
    platform::log("Save directory not usable:", *problem);
    tellSaveFailed(kUnusableFolder);
  }
  platform::logLine("...Loading saved game");
  frame::TableReadResult read = frame::retrieveTable(context.store, kSaveKey);
  platform::logLine("...DONE");
  if (read.ok() && !read.value.isNil() && !read.value.isTable()) {
    read.value = Value();
    read.error = "the stored saved game is not a table";
  }
  if (!read.ok()) {
    sendAnalytics("Save corruption");
    platform::log("FATAL: saved game corrupt:", read.error);
    platform::logLine(context.store.get(kSaveKey).value_or(""));
    platform::logLine("-----------");
    // The player's progress is not thrown away: the damaged text is kept aside, and the version
    // saved before it is taken when that one reads.
    context.store.setAside(kSaveKey, "damaged-" + fileTimeOf(context.secondsSince2000));
    read = readPrevious(context.store);
  }
  TablePtr data = read.value.table();
  if (!data) {
    freshStart() = true;
    data = newTable();
    resetSavedGame(data, context);
  }
  frame::CTrackedTable record = frame::track(data);
  if (context.deviceKind == "Playbook") record.set("heroLocked", list({false, false}));
  if (!record.get("hiscore").isNumber()) record.set("hiscore", 0);
  repairNumbers(record, context);
  migrate(record);
  platform::logLine("INIT SAVEGAME");
  return record;
}

void resetSavedGame(const TablePtr& record) {
  resetSavedGame(record, gameSaveContext());
}

void resetSavedGame(const TablePtr& record, const SaveContext& context) {
  assert(context.randomBucket && "a new saved game needs a random source");
  platform::logLine("Initializing savedgame!");
  for (const auto& [key, value] : defaultFields(context, context.randomBucket())) record->set(key, value);
  if (context.processorCount == 1) record->set("disableReplays", 1);
  // On disk at once: a launch that dies before its first save keeps this saved game (and its
  // bucket) instead of making another at the next launch.
  frame::storeTable(context.store, kSaveKey, Value(record));
  commitOrTell(context.store);
}

void save() {
  save(engine::Engine::instance().platform().localStore());
}

bool& replayPlaying() {
  static bool playing = false;
  return playing;
}

void save(platform::KeyValueStore& store) {
  if (replayPlaying()) return;
  platform::logLine("***** Save game *****");
  frame::storeTable(store, kSaveKey, Value(savedgame().getTable()));
  commitOrTell(store);
  if (!cloudSave()) return;
  platform::logLine("***********CLOUD SYNC************");
  cloudSave()(store.get(kSaveKey).value_or(""));
}

void setCloudSave(std::function<void(const std::string& storedText)> save) {
  cloudSave() = std::move(save);
}

}  // namespace state
