// Any bytes as the cloud's copy of the saved game, handed to the merge on a device with a game
// of its own (or on a fresh install, by the first byte): the merge takes it, keeps the local
// game or ignores it, never crashes, hangs or leaks, and what it leaves stored locally reads.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../tests/engine/render_fakes.h"
#include "frame/tablestore.h"
#include "frame/tabletext.h"
#include "state/cloud.h"
#include "state/savedgame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fakes::Store store;
  const state::SaveContext save{.store = store, .deviceKind = "iPad", .processorCount = 4, .now = {1, 0},
                                .secondsSince2000 = 0.0, .randomBucket = [] { return 3; }};
  const bool fresh = size > 0 && (data[0] & 1) != 0;
  state::freshStart() = false;
  if (!fresh) {
    frame::TablePtr record = frame::newTable();
    state::resetSavedGame(record, save);
    record->set("continues", 25);
    frame::storeTable(store, "savedgame", frame::Value(record));
  }
  state::savedgame() = state::init_savedgame(save);
  const std::string before = store.values["savedgame"];

  const std::string cloud(reinterpret_cast<const char*>(data), size);
  state::cloud_callback({.save = save, .alert = [](const std::string&, const std::string&, const std::string&) {}},
                        "key_value_change", "savedgame", cloud);

  const state::CloudOutcome outcome = state::lastCloudNotice()->outcome;
  const bool taken = outcome == state::CloudOutcome::Init || outcome == state::CloudOutcome::Update;
  if (!taken && store.values["savedgame"] != before) std::abort();  // refused, yet the local game changed
  if (!frame::stringToTable(store.values["savedgame"]).ok()) std::abort();
  return 0;
}
