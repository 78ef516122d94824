#pragma once
// The sandbox store: a local stand-in for a phone's store, chosen with "--store sandbox" or the
// setting "store": "sandbox". It sells the products of its price list (data/store/sandbox.json),
// reports their prices after registration, and answers each request after the list's
// answerSeconds, on the main thread, as a store event. Its answer to the next request comes from
// a queue that scripts and tests fill (approve when empty). Like a real store it keeps a receipt
// of every non-consumable bought, so that a restore finds it in a later launch, and it keeps
// every delivery until the game finishes it, delivering the unfinished ones again at the next
// launch. Receipts live in the local key-value store under "sandboxstore", committed at once.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/SandboxStoreData.h"
#include "platform/Store.h"

namespace platform {

class SandboxStore final : public Store, public StoreSandbox {
 public:
  // The receipts key in the local store.
  static constexpr const char* receiptsKey = "sandboxstore";
  // The price list's path among the data files.
  static constexpr const char* catalogueFile = "store/sandbox.json";

  // now: monotonic seconds (answers are timed on it); wallSeconds: the wall clock's, which names
  // transactions. saves must outlive the store.
  SandboxStore(const SandboxCatalogue& catalogue, KeyValueStore& saves, std::function<double()> now,
               std::function<long long()> wallSeconds);
  // The price list read from files (logged and left empty when it cannot be read).
  static SandboxCatalogue readCatalogue(const FileSystem& files);

  bool available() const override { return true; }
  void registerEvents(StoreEventCallback events) override;
  void registerCatalogue(StorePriceCallback prices, StoreEventCallback events,
                         const std::vector<std::string>& products, const std::vector<std::string>& consumables,
                         const std::string& prefix) override;
  void buy(const std::string& id) override;
  void restore() override;
  void finish(const std::string& transaction) override;
  std::vector<PendingPurchase> pending() const override { return receipts_.pending; }
  void deliverDue() override;
  StoreSandbox* sandbox() override { return this; }

  void queueOutcome(StoreOutcome outcome) override { outcomes_.push_back(outcome); }
  void raise(const std::string& event, const std::string& id) override;

 private:
  // Something the store sends at a time: a price report or an event.
  struct Answer {
    double at = 0.0;
    bool price = false;
    std::string event, id, transaction;
  };
  void schedule(Answer answer);
  // The product the store sells under id: the price list's, or the same followed by
  // "playbook" (the names the BlackBerry tablet's store gives them).
  std::optional<SandboxProduct> product(const std::string& id) const;
  StoreOutcome nextOutcome();
  // A new delivery of id, kept as a receipt (and, for a non-consumable, as owned) before it is
  // sent; returns its transaction.
  std::string deliver(const std::string& id, bool consumable);
  void redeliverPending();
  void persist();

  SandboxCatalogue catalogue_;
  KeyValueStore& saves_;
  std::function<double()> now_;
  std::function<long long()> wallSeconds_;
  SandboxReceipts receipts_;
  std::deque<StoreOutcome> outcomes_;
  std::vector<Answer> answers_;  // by time, in the order they were made within one time
  StorePriceCallback prices_;
  StoreEventCallback events_;
  bool registered_ = false;
};

// The store the config and the save directory's settings ask for: the sandbox for "sandbox",
// otherwise (and when the sandbox cannot start) the plain desktop's, which is not available.
// The settings are the JSON object under "settings" in saves; config.store wins over them.
std::unique_ptr<Store> makeStore(const Config& config, KeyValueStore& saves, const FileSystem& files,
                                 std::function<double()> now, std::function<long long()> wallSeconds);

}  // namespace platform
