#pragma once
// The store catalogue IAPS with the prices shown to the player, the registration with the
// platform's store at start-up, and store_callback, which hands every store event to the game
// controller once it exists (and offers it again every second until then). Main thread only.

#include <map>
#include <string>
#include <vector>

namespace state {

struct StoreProduct {
  std::string id;
  double price = 0.0;
  std::string localprice;  // as the player reads it; drawn on the shop's buttons
};

// Product id -> entry: the built-in catalogue, replaced entry by entry by the store's price
// reports. One of the game's global records; init_IAP fills it anew.
std::map<std::string, StoreProduct>& IAPS();

// Every product the game sells, and those of them that can be bought again and again.
inline const std::vector<std::string> storeProductIds{"doviro",      "gems_tiny",  "gems_small",
                                                      "gems_medium", "gems_large", "gems_huge"};
inline const std::vector<std::string> consumableProductIds{"gems_tiny", "gems_small", "gems_medium", "gems_large",
                                                           "gems_huge"};

// What the store events ask of the game controller, once it exists.
class StoreOutcomes {
 public:
  virtual ~StoreOutcomes() = default;
  virtual void buyComplete(const std::string& productId) = 0;
  virtual void buyRestoreCompleted() = 0;
  virtual void buyRestoreFailed() = 0;
  virtual void buyCanceled() = 0;
  virtual void buyFailed() = 0;
};

// The store's price report: IAPS[id] becomes (id, price, localPrice), also for an id the
// catalogue lacked.
void storePriceCallback(const std::string& id, double price, const std::string& localPrice);
// One store event by name for a product id. Before the controller exists it is offered again
// a second later, as often as it takes; unknown events do nothing.
void store_callback(const std::string& event, const std::string& id);

}  // namespace state
