/*
 * Sits between the platform store's events and store_callback, using a list of transaction names
 * in the saved game to recognise deliveries seen before. storeEvent looks a delivery up there;
 * creditDelivery adds to the list in memory only. Its caller must then save, and only afterwards
 * pass the returned transaction to finishDelivery.
 */
#include "state/purchases.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "frame/table.h"
#include "frame/tabletracked.h"
#include "platform/Log.h"
#include "state/savedgame.h"
#include "state/store.h"

namespace state {

namespace {

constexpr const char* kCreditedField = "creditedPurchases";

platform::Store& store() { return engine::Engine::instance().platform().store(); }

// The saved game's credited transactions, oldest first; an absent or malformed field is empty.
std::vector<std::string> creditedTransactions() {
  std::vector<std::string> out;
  const frame::TablePtr list = savedgame().get(kCreditedField).table();
  if (!list) return out;
  for (std::size_t i = 1; i <= list->length(); ++i)
    if (list->get(static_cast<double>(i)).isText()) out.push_back(list->get(static_cast<double>(i)).text());
  return out;
}

bool credited(const std::string& transaction) {
  const std::vector<std::string> done = creditedTransactions();
  return std::find(done.begin(), done.end(), transaction) != done.end();
}

}  // namespace

void storeEvent(const std::string& event, const std::string& id, const std::string& transaction) {
  // An event without a transaction cannot be looked up, so it goes straight on.
  if (!transaction.empty() && credited(transaction)) {
    platform::log("Store delivery already credited", id, transaction);
    store().finish(transaction);
    return;
  }
  store_callback(event, id);
}

std::optional<std::string> creditDelivery(const std::string& reportedId) {
  for (const platform::PendingPurchase& p : store().pending()) {
    // Skipping credited ones lets two pending deliveries of one product be credited one per call.
    if (p.product != reportedId || credited(p.transaction)) continue;
    std::vector<std::string> done = creditedTransactions();
    done.push_back(p.transaction);
    // Drops from the front, the oldest: with 16 kept, a 17th entry erases exactly one.
    if (done.size() > creditedPurchasesKept) done.erase(done.begin(), done.end() - creditedPurchasesKept);
    auto list = std::make_shared<frame::Table>();
    for (const std::string& t : done) list->append(frame::Value(t));
    savedgame().set(kCreditedField, frame::Value(list));
    return p.transaction;
  }
  return std::nullopt;
}

void finishDelivery(const std::optional<std::string>& transaction) {
  if (transaction) store().finish(*transaction);
}

}  // namespace state
