/*
 * Keeps the catalogue of products and turns the store's events into calls on the game's
 * controller. init_IAP fills the catalogue and registers the callbacks; deliveries then arrive
 * through storeEvent, which passes those not yet credited to store_callback. That one waits for a
 * controller when there is none.
 */
#include "state/store.h"

#include "engine/Engine.h"
#include "frame/mthread.h"
#include "frame/tabletracked.h"
#include "platform/Log.h"
#include "state/gamestate.h"
#include "state/purchases.h"
#include "state/services.h"
#include "state/settings.h"

namespace state {

namespace {

constexpr double kRetrySeconds = 1.0;

// These prices stand until storePriceCallback replaces them, and stay where the store reports
// none.
const std::vector<StoreProduct> kBuiltInCatalogue{
    {"gems_tiny", 0.99, "$0.99"},   {"gems_small", 1.99, "$1.99"},   {"gems_medium", 3.99, "$3.99"},
    {"gems_large", 7.99, "$7.99"},  {"gems_huge", 15.99, "$15.99"}, {"doviro", 1.99, "$1.99"},
};

// The stores of the BlackBerry devices know the products themselves and report no prices.
bool registersEventsOnly(const std::string& deviceKind) {
  return deviceKind == "Playbook" || deviceKind == "BB10 Phone";
}

// Null when the game state's object is not a StoreOutcomes; looked up afresh for each event.
StoreOutcomes* controller() { return dynamic_cast<StoreOutcomes*>(gamestate().get("gpcontroller").object()); }

}  // namespace

std::map<std::string, StoreProduct>& IAPS() {
  static std::map<std::string, StoreProduct> catalogue;
  return catalogue;
}

void init_IAP() {
  platform::logLine("... init IAPS");
  IAPS().clear();
  // Filled before registering, so a price reported during registration is not overwritten by the
  // built-in one.
  for (const StoreProduct& product : kBuiltInCatalogue) IAPS()[product.id] = product;
  platform::Platform& platform = engine::Engine::instance().platform();
  if (registersEventsOnly(platform.deviceKind())) {
    platform.store().registerEvents(storeEvent);
  } else {
    platform.store().registerCatalogue(storePriceCallback, storeEvent, storeProductIds, consumableProductIds,
                                       setting("storeProductPrefix"));
  }
}

void storePriceCallback(const std::string& id, double price, const std::string& localPrice) {
  platform::log("Store callback:", id, price, localPrice);
  // Replaces the whole entry, and adds one for an id the catalogue lacks.
  IAPS()[id] = {id, price, localPrice};
}

void store_callback(const std::string& event, const std::string& id) {
  platform::log("Handle", event, id);
  StoreOutcomes* c = controller();
  if (!c) {
    // The event tries again each second until a controller exists. The texts are captured by copy
    // because the references may be gone by then.
    frame::mthread().runDelayed(kRetrySeconds, [event, id] { store_callback(event, id); });
    return;
  }
  // An event with a name not listed here is logged above and otherwise ignored.
  if (event == "provide") {
    c->buyComplete(id);
  } else if (event == "restore") {
    // Only Doviro is bought once; restored packs would be gems given twice.
    if (id == "doviro") c->buyComplete("doviro");
  } else if (event == "restore_completed") {
    c->buyRestoreCompleted();
  } else if (event == "restore_failed") {
    c->buyRestoreFailed();
  } else if (event == "canceled") {
    c->buyCanceled();
  } else if (event == "failed") {
    c->buyFailed();
  }
}

}  // namespace state
