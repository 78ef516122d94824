#pragma once
// The saved game: everything that outlives a launch (balances, unlocks, settings, statistics,
// advert and experiment state), a tracked table stored under "savedgame" in the local
// key-value store in the stored text form, and copied to the cloud once the cloud is set up.
// Loading repairs and migrates older formats; a stored text that does not read is replaced by
// a new saved game. Main thread only.

#include <functional>
#include <string>

#include "frame/tabletracked.h"
#include "platform/Platform.h"

namespace state {

// The format version this build writes.
inline constexpr int currentSaveVersion = 3;

// The saved game, one of the game's two global records. Start-up assigns it the result of
// init_savedgame(), and so does the cloud merge when it takes a cloud copy over.
frame::CTrackedTable& savedgame();

// Set when init_savedgame() found no readable saved game this launch; nothing clears it in the
// game (tests reset it).
bool& freshStart();

// What loading and creating a saved game take from the machine. The game's comes from the
// engine (gameSaveContext); tests build their own.
struct SaveContext {
  platform::KeyValueStore& store;  // the local store
  std::string deviceKind;
  int processorCount = 0;
  platform::Timestamp now;          // the wall clock's; becomes lastGasChange
  double secondsSince2000 = 0.0;    // its UTC date becomes lastShownInterstitial
  std::function<int()> randomBucket;  // a whole number 0..100, drawn only for a new saved game
};
SaveContext gameSaveContext();

// Loads, repairs and migrates the stored saved game, or creates and stores a new one. Does not
// assign savedgame(): the caller does.
frame::CTrackedTable init_savedgame();
frame::CTrackedTable init_savedgame(const SaveContext& context);

// Writes every default of a new saved game into record (overwriting those fields, keeping the
// others) and stores record under "savedgame", committed.
void resetSavedGame(const frame::TablePtr& record);
void resetSavedGame(const frame::TablePtr& record, const SaveContext& context);

// True while a recorded run plays back: savedgame() is then the recording's copy of the saved
// game, which save never stores, and nothing of the run reaches the game service.
bool& replayPlaying();

// Stores savedgame() locally under "savedgame" and commits, then hands the stored text to the
// cloud when a cloud copy is set up.
void save();
void save(platform::KeyValueStore& store);

// What the player is told about saving. count goes up each time a save cannot be written (the
// values stay pending in the store and the next save tries again) and once at start when the
// store says it cannot keep anything; text is what the screen shows. A later save that is
// written changes nothing here: the count only tells the screen that there is news to show.
struct SaveNotice {
  int count = 0;
  std::string text;
};
const SaveNotice& saveNotice();

// The cloud half of save: given the text just stored locally, synchronises the cloud store and
// stores that text under "savedgame" there. Set by the cloud set-up once the cloud store reports
// itself enabled; until then (and with an empty function) the cloud is disabled and save stores
// locally only.
void setCloudSave(std::function<void(const std::string& storedText)> cloudSave);

}  // namespace state
