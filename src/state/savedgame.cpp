#include "state/savedgame.h"

#include <cassert>
#include <cmath>
#include <ctime>
#include <random>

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

// "%m/%d/%Y" of the UTC day a count of seconds since 2000-01-01 falls on.
std::string dateOf(double secondsSince2000) {
  constexpr std::time_t kEpochOf2000 = 946684800;
  const std::time_t t = kEpochOf2000 + static_cast<std::time_t>(std::floor(secondsSince2000));
  std::tm day{};
  gmtime_r(&t, &day);
  char buffer[16];
  std::strftime(buffer, sizeof buffer, "%m/%d/%Y", &day);
  return buffer;
}

TablePtr list(std::initializer_list<Value> values) {
  TablePtr t = newTable();
  for (const Value& v : values) t->append(v);
  return t;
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
  const std::pair<const char*, Value> defaults[] = {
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
      {"bucket", context.randomBucket()},
      {"minAdInterval", 100},
  };
  for (const auto& [key, value] : defaults) record->set(key, value);
  if (context.processorCount == 1) record->set("disableReplays", 1);
  // On disk at once: a launch that dies before its first save keeps this saved game (and its
  // bucket) instead of making another at the next launch.
  frame::storeTable(context.store, kSaveKey, Value(record));
  context.store.commit();
}

void save() {
  save(engine::Engine::instance().platform().localStore());
}

void save(platform::KeyValueStore& store) {
  platform::logLine("***** Save game *****");
  frame::storeTable(store, kSaveKey, Value(savedgame().getTable()));
  store.commit();
  if (!cloudSave()) return;
  platform::logLine("***********CLOUD SYNC************");
  cloudSave()(store.get(kSaveKey).value_or(""));
}

void setCloudSave(std::function<void(const std::string& storedText)> save) {
  cloudSave() = std::move(save);
}

}  // namespace state
