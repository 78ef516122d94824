#pragma once
// The saved game's cloud copy: set-up at start-up and the merge of a copy that arrives from the
// cloud. The copy with more progress in gems (balance plus Doviro purchases) wins, equal progress
// takes the cloud's, a device that started without a saved game takes every copy whole, and
// Doviro never locks again once either copy has her open. Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "platform/CloudStore.h"
#include "state/savedgame.h"

namespace state {

// What the merge made of a notification.
enum class CloudOutcome {
  Unreadable,    // the text does not read as a table: ignored
  Incomplete,    // saveVersion, continues or usedContinues is not a number: ignored
  NewerVersion,  // a newer format: refused with the dialog
  OtherKey,      // not a change of "savedgame": nothing to do
  Init,          // taken whole on a device that started without a saved game
  Update,        // taken, Doviro's lock merged
  Keep,          // the local game shows more progress and stays
};
const char* cloudOutcomeName(CloudOutcome outcome);

struct CloudNotice {
  std::string event;
  std::string key;
  CloudOutcome outcome = CloudOutcome::Unreadable;
};

// What the merge takes from the machine; the game's comes from the engine (gameCloudContext).
struct CloudContext {
  SaveContext save;  // the local store and what loading a saved game needs
  std::function<void(const std::string& title, const std::string& message, const std::string& button)> alert;
};
CloudContext gameCloudContext();

// Start-up, after the saved game is loaded: hands cloud_callback to the cloud store, starts it,
// and once it reports itself enabled gives save its cloud half.
void init_cloud();
void init_cloud(platform::CloudStore& cloud);

// The cloud store's notification: value is the text now under key in the cloud. While a replay
// plays (replayPlaying) it is held, and merged once releaseHeldCloudNotices is called.
void cloud_callback(const std::string& event, const std::string& key, const std::string& value);
// The notifications held during a replay, merged in the order they came.
void releaseHeldCloudNotices();
void cloud_callback(const CloudContext& context, const std::string& event, const std::string& key,
                    const std::string& value);

// Whether init_cloud found the cloud enabled, and the last notification handled this launch.
bool cloudEnabled();
const std::optional<CloudNotice>& lastCloudNotice();

}  // namespace state
