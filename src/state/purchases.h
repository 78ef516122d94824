#pragma once
// The deliveries of the store between the platform and store_callback. A store keeps every
// delivery until the game finishes it, and delivers the unfinished ones again at the next
// launch. The game finishes a delivery once it has credited it and saved; a launch that ends
// between that save and the store's own record would get the delivery again, so the saved game
// keeps the transactions of the last deliveries it credited (`creditedPurchases`), and a
// delivery found there is finished without being credited twice. Main thread only.

#include <optional>
#include <string>

namespace state {

// The platform store's event callback: a delivery already credited is finished and dropped,
// everything else goes to store_callback.
void storeEvent(const std::string& event, const std::string& id, const std::string& transaction);

// Before buyComplete saves what a delivery of the product (the id as the store reported it)
// gave: the oldest of its unfinished deliveries not yet credited goes into the saved game's
// creditedPurchases, and its transaction is returned (none for a restore or a raised event,
// which wait for nothing).
std::optional<std::string> creditDelivery(const std::string& reportedId);
// After that save: the store forgets the delivery. None does nothing.
void finishDelivery(const std::optional<std::string>& transaction);

// How many credited transactions the saved game keeps, newest last.
inline constexpr std::size_t creditedPurchasesKept = 16;

}  // namespace state
