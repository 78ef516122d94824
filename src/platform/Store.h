#pragma once
// The platform's in-app store. Two desktop backends: the plain desktop has none (NoStore), and
// the game then tells the player that payments are disabled; the sandbox store (SandboxStore)
// sells the game's catalogue locally, for players who try the purchase screens and for tests.
// Every call and every callback happens on the main thread; a store answers later, from
// deliverDue, which the platform calls while it polls events.

#include <functional>
#include <string>
#include <vector>

namespace platform {

// A price report: the product id as the game registered it, the price as a number and as the
// player reads it ("$7.99", "7,49 €").
using StorePriceCallback = std::function<void(const std::string& id, double price, const std::string& localPrice)>;
// A store event: its name ("provide", "restore", "restore_completed", "restore_failed",
// "canceled", "failed"), the product id and the store's transaction, which only a delivery
// that waits to be finished carries (empty otherwise).
using StoreEventCallback =
    std::function<void(const std::string& event, const std::string& id, const std::string& transaction)>;

// A delivered purchase the game has not finished yet.
struct PendingPurchase {
  std::string transaction;
  std::string product;
};

// What the sandbox answers to the next purchase or restore.
enum class StoreOutcome { Approve, Cancel, Fail };

// The sandbox store's controls for scripts and tests.
class StoreSandbox {
 public:
  virtual ~StoreSandbox() = default;
  // Queues the answer to the next purchase or restore; with the queue empty it approves.
  virtual void queueOutcome(StoreOutcome outcome) = 0;
  // Raises a store event as the store would, at the next delivery (held until the game has
  // registered). A "provide" is a delivery nobody asked for in this launch: it gets a
  // transaction and waits to be finished like any other.
  virtual void raise(const std::string& event, const std::string& id) = 0;
};

class Store {
 public:
  virtual ~Store() = default;
  // Whether purchases can be asked for at all on this machine.
  virtual bool available() const = 0;
  // Registration, once per launch, in one of two forms. Events only: a store that knows its
  // products itself and reports no prices. Full: the price callback, the event callback, the
  // product ids, those of them that are consumable, and the prefix the store puts before each
  // id in its listing. Deliveries not finished in an earlier launch come again after either.
  virtual void registerEvents(StoreEventCallback events) = 0;
  virtual void registerCatalogue(StorePriceCallback prices, StoreEventCallback events,
                                 const std::vector<std::string>& products,
                                 const std::vector<std::string>& consumables, const std::string& prefix) = 0;
  // Asks to buy the product; the answer comes later as an event.
  virtual void buy(const std::string& id) = 0;
  // Asks for every non-consumable bought before: a "restore" event each, then
  // "restore_completed", or "restore_failed".
  virtual void restore() = 0;
  // The game has credited the delivery of this transaction and saved: the store forgets it.
  // Unknown transactions are ignored.
  virtual void finish(const std::string& transaction) = 0;
  // Deliveries made and not yet finished, oldest first.
  virtual std::vector<PendingPurchase> pending() const = 0;
  // Sends the answers and reports that are due. The platform calls it while polling events.
  virtual void deliverDue() = 0;
  // The sandbox's controls; null for a store that has none.
  virtual StoreSandbox* sandbox() { return nullptr; }
};

// The desktop's answer: no store to buy from. Requests are logged and go nowhere.
class NoStore final : public Store {
 public:
  bool available() const override { return false; }
  void registerEvents(StoreEventCallback) override {}
  void registerCatalogue(StorePriceCallback, StoreEventCallback, const std::vector<std::string>&,
                         const std::vector<std::string>&, const std::string&) override {}
  void buy(const std::string& id) override;
  void restore() override;
  void finish(const std::string&) override {}
  std::vector<PendingPurchase> pending() const override { return {}; }
  void deliverDue() override {}
};

}  // namespace platform
