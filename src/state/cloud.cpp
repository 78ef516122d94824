#include "state/cloud.h"

#include <array>
#include <vector>

#include "engine/Engine.h"
#include "frame/tablestore.h"
#include "frame/tabletext.h"
#include "frame/util.h"
#include "platform/Log.h"
#include "state/analytics.h"

namespace state {

using frame::TablePtr;
using frame::Value;

namespace {

constexpr const char* kSaveKey = "savedgame";

struct CloudState {
  bool enabled = false;
  std::optional<CloudNotice> last;
};
CloudState& cloudState() {
  static CloudState s;
  return s;
}


CloudOutcome finish(const std::string& event, const std::string& key, CloudOutcome outcome) {
  cloudState().last = CloudNotice{event, key, outcome};
  return outcome;
}

// The saved game becomes next; the change callbacks registered on the one it replaces (the
// achievements') carry over, so progress keeps being reported.
void replaceSavedGame(frame::CTrackedTable next) {
  next.adoptCallbacks(savedgame());
  savedgame() = std::move(next);
}

// Stores the cloud's text locally as it came and loads it as the saved game.
void takeOver(const CloudContext& context, const std::string& value) {
  context.save.store.set(kSaveKey, value);
  // On disk at once: this device now remembers the cloud's copy as seen, so a launch cut short
  // before the next save must find that copy here, not the one it replaced.
  context.save.store.commit();
  replaceSavedGame(init_savedgame(context.save));
}

}  // namespace

const char* cloudOutcomeName(CloudOutcome outcome) {
  switch (outcome) {
    case CloudOutcome::Unreadable: return "unreadable";
    case CloudOutcome::Incomplete: return "incomplete";
    case CloudOutcome::NewerVersion: return "newer version";
    case CloudOutcome::OtherKey: return "other key";
    case CloudOutcome::Init: return "init";
    case CloudOutcome::Update: return "update";
    case CloudOutcome::Keep: return "keep";
  }
  return "";
}

CloudContext gameCloudContext() {
  return CloudContext{
      .save = gameSaveContext(),
      .alert =
          [](const std::string& title, const std::string& message, const std::string& button) {
            engine::Engine::instance().platform().showAlert(title, message, button);
          },
  };
}

void init_cloud() { init_cloud(engine::Engine::instance().platform().cloud()); }

void init_cloud(platform::CloudStore& cloud) {
  platform::logLine("... init iCloud");
  cloudState() = {};
  setCloudSave({});
  cloud.setChangeHandler([](const std::string& event, const std::string& key, const std::string& value) {
    cloud_callback(event, key, value);
  });
  if (!cloud.initialise()) return;
  cloudState().enabled = true;
  setCloudSave([&cloud](const std::string& storedText) {
    cloud.synchronise();
    cloud.set(kSaveKey, storedText);
  });
  // Asked once, as the cloud store expects; its copies are taken over only through cloud_callback.
  (void)cloud.get(kSaveKey);
}

namespace {
// Copies that arrived while a replay played, in order.
std::vector<std::array<std::string, 3>>& heldNotices() {
  static std::vector<std::array<std::string, 3>> held;
  return held;
}
}  // namespace

void cloud_callback(const std::string& event, const std::string& key, const std::string& value) {
  // A replay's saved game is its recording's copy: the cloud's waits for the player's own.
  if (replayPlaying()) {
    platform::log("cloud_callback held during a replay", event, key);
    heldNotices().push_back({event, key, value});
    return;
  }
  cloud_callback(gameCloudContext(), event, key, value);
}

void releaseHeldCloudNotices() {
  std::vector<std::array<std::string, 3>> held = std::move(heldNotices());
  heldNotices().clear();
  for (const auto& [event, key, value] : held) cloud_callback(event, key, value);
}

void cloud_callback(const CloudContext& context, const std::string& event, const std::string& key,
                    const std::string& value) {
  platform::log("cloud_callback", event, key, value);
  const frame::TableReadResult read = frame::stringToTable(value);
  const TablePtr cloud = read.ok() ? read.value.table() : nullptr;
  if (!cloud) {
    platform::log("Cloud copy does not read, ignored:", read.ok() ? "not a table" : read.error);
    finish(event, key, CloudOutcome::Unreadable);
    return;
  }
  const Value version = cloud->get("saveVersion");
  if (!version.isNumber()) {
    platform::log("Cloud copy without a saveVersion number, ignored:", frame::describeValue(version));
    finish(event, key, CloudOutcome::Incomplete);
    return;
  }
  if (version.number() > currentSaveVersion) {
    sendAnalytics("iCloud version missmatch");
    context.alert("iCloud sync failed",
                  "You are running a more up to date version of Aerobolt Tobbin on some other device. iCloud "
                  "sync is impossible until you update this one too!",
                  "Dismiss");
    finish(event, key, CloudOutcome::NewerVersion);
    return;
  }
  if (event != platform::kKeyValueChange || key != kSaveKey) {
    finish(event, key, CloudOutcome::OtherKey);
    return;
  }
  const Value cloudGems = cloud->get("continues");
  const Value cloudBought = cloud->get("usedContinues");
  if (!cloudGems.isNumber() || !cloudBought.isNumber()) {
    platform::log("Cloud copy without continues and usedContinues numbers, ignored:", frame::describeValue(cloudGems),
                  frame::describeValue(cloudBought));
    finish(event, key, CloudOutcome::Incomplete);
    return;
  }

  if (freshStart()) {
    platform::logLine("INIT GAME FROM CLOUD");
    takeOver(context, value);
    sendAnalytics("iCloud: init");
    finish(event, key, CloudOutcome::Init);
    return;
  }

  frame::CTrackedTable& local = savedgame();
  const double localGems = local.amount("continues");
  const double localBought = local.amount("usedContinues");
  platform::log("CONTINUES:", cloudGems.number(), cloudBought.number(), localGems, localBought);
  if (cloudGems.number() + cloudBought.number() < localGems + localBought) {
    sendAnalytics("iCloud: keep");
    finish(event, key, CloudOutcome::Keep);
    return;
  }

  // Doviro stays locked only when she is locked in both copies.
  bool locked = true;
  const TablePtr cloudLocks = cloud->get("heroLocked").table();
  const TablePtr localLocks = local.table("heroLocked");
  if (cloudLocks && localLocks) {
    platform::log(frame::describeValue(cloudLocks->get(2)), frame::describeValue(localLocks->get(2)));
    locked = cloudLocks->get(2).truthy() && localLocks->get(2).truthy();
  }
  platform::log("Locked doviro:", locked);
  takeOver(context, value);
  if (const TablePtr locks = savedgame().table("heroLocked")) {
    locks->set(2, locked);
    // Kept at once: a Doviro bought on this device must not lock again if the launch ends
    // before the next save.
    frame::storeTable(context.save.store, kSaveKey, Value(savedgame().getTable()));
    context.save.store.commit();
  }
  sendAnalytics("iCloud: update");
  finish(event, key, CloudOutcome::Update);
}

bool cloudEnabled() { return cloudState().enabled; }

const std::optional<CloudNotice>& lastCloudNotice() { return cloudState().last; }

}  // namespace state
