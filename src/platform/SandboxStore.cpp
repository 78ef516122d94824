/*
 * Turns each request into entries on one list sorted by due time, and calls the game's callbacks
 * only from deliverDue, which therefore has to be called repeatedly. A purchase first goes through
 * deliver, which saves a receipt, and then waits on the list as a "provide" event. The receipt
 * stays pending until finish is called with its transaction. Registering opens the list for
 * sending and queues pending receipts that are not already on it. makeStore decides whether this
 * store is used at all.
 */
#include "platform/SandboxStore.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace platform {

namespace {

const std::string kPlaybookSuffix = "playbook";
constexpr const char* kSettingsKey = "settings";

// The strict comparison of sizes means the bare word "playbook" does not match, so cutting off the
// suffix never leaves an empty id.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void logProblems(const char* what, const std::vector<std::string>& problems) {
  for (const std::string& problem : problems) log("Sandbox store:", what, problem);
}

}  // namespace

SandboxStore::SandboxStore(const SandboxCatalogue& catalogue, KeyValueStore& saves, std::function<double()> now,
                           std::function<long long()> wallSeconds)
    : catalogue_(catalogue), saves_(saves), now_(std::move(now)), wallSeconds_(std::move(wallSeconds)) {
  // Without saved text the receipts keep their defaults. Problems are only logged: the entries
  // that could be read are still used, and pending ones wait here until the game registers.
  if (const std::optional<std::string> text = saves_.get(receiptsKey)) {
    std::vector<std::string> problems;
    receipts_ = parseSandboxReceipts(*text, problems);
    logProblems("receipts", problems);
  }
  log("Sandbox store:", catalogue_.products.size(), "products, answers after", catalogue_.answerSeconds,
      "s,", receipts_.pending.size(), "deliveries pending");
}

SandboxCatalogue SandboxStore::readCatalogue(const FileSystem& files) {
  const std::optional<std::string> text = files.readFile(catalogueFile);
  if (!text) {
    log("Sandbox store: cannot read", catalogueFile);
    return {};
  }
  std::vector<std::string> problems;
  SandboxCatalogue catalogue = parseSandboxCatalogue(*text, problems);
  logProblems(catalogueFile, problems);
  return catalogue;
}

void SandboxStore::registerEvents(StoreEventCallback events) {
  events_ = std::move(events);
  registered_ = true;
  logLine("Sandbox store: registered for events");
  redeliverPending();
}

void SandboxStore::registerCatalogue(StorePriceCallback prices, StoreEventCallback events,
                                     const std::vector<std::string>& products,
                                     const std::vector<std::string>& consumables, const std::string& prefix) {
  prices_ = std::move(prices);
  events_ = std::move(events);
  registered_ = true;
  log("Sandbox store: registered", products.size(), "products,", consumables.size(), "consumable, listed as",
      prefix + "<id>");
  for (const std::string& id : products) {
    const std::optional<SandboxProduct> p = product(id);
    if (!p) {
      log("Sandbox store: not in the price list", id);
      continue;
    }
    // Only compared with the price list and logged; buy goes by the price list's flag, not by the
    // game's.
    const bool consumable = std::find(consumables.begin(), consumables.end(), id) != consumables.end();
    if (consumable != p->consumable) log("Sandbox store: the price list disagrees on whether it is consumable", id);
    // Price reports wait for the answer time while the redeliveries queued below are due at once,
    // so with a delay above zero the redeliveries reach the game first.
    schedule({now_() + catalogue_.answerSeconds, true, "", id, ""});
  }
  redeliverPending();
}

void SandboxStore::redeliverPending() {
  // Registering again does not queue a delivery twice while its answer still waits. One already
  // sent but not finished has left the list, so it is sent again.
  for (const PendingPurchase& p : receipts_.pending) {
    // One raised before the game registered is on its way already.
    const bool onItsWay = std::any_of(answers_.begin(), answers_.end(),
                                      [&](const Answer& a) { return a.transaction == p.transaction; });
    if (onItsWay) continue;
    log("Sandbox store: delivering again", p.product, p.transaction);
    schedule({now_(), false, "provide", p.product, p.transaction});
  }
}

// Looks for the id as given and for the id without its suffix: "goldplaybook" also finds a listed
// "gold". The result carries the list's own id, so callers keep using the id they were asked for
// in events and receipts.
std::optional<SandboxProduct> SandboxStore::product(const std::string& id) const {
  const std::string base = endsWith(id, kPlaybookSuffix) ? id.substr(0, id.size() - kPlaybookSuffix.size()) : id;
  for (const SandboxProduct& p : catalogue_.products)
    if (p.id == id || p.id == base) return p;
  return std::nullopt;
}

// Each call uses up one queued outcome, oldest first, so scripted outcomes must be queued in the
// order of the requests they are meant for.
StoreOutcome SandboxStore::nextOutcome() {
  if (outcomes_.empty()) return StoreOutcome::Approve;
  const StoreOutcome outcome = outcomes_.front();
  outcomes_.pop_front();
  return outcome;
}

void SandboxStore::buy(const std::string& id) {
  const double at = now_() + catalogue_.answerSeconds;
  const std::optional<SandboxProduct> p = product(id);
  // Taken before the product is checked, so a request for an unknown product uses up a queued
  // outcome as well.
  const StoreOutcome outcome = nextOutcome();
  if (!p) {
    log("Sandbox store: no such product", id);
    schedule({at, false, "failed", id, ""});
    return;
  }
  switch (outcome) {
    case StoreOutcome::Approve: {
      // The receipt is saved now, not when the answer falls due. If the program ends during the
      // delay, the next launch still finds the purchase pending.
      const std::string transaction = deliver(id, p->consumable);
      log("Sandbox store: bought", id, transaction);
      schedule({at, false, "provide", id, transaction});
      break;
    }
    case StoreOutcome::Cancel:
      log("Sandbox store: the player cancelled", id);
      schedule({at, false, "canceled", id, ""});
      break;
    case StoreOutcome::Fail:
      log("Sandbox store: the purchase failed", id);
      schedule({at, false, "failed", id, ""});
      break;
  }
}

// Names the transaction from the wall clock and a saved counter: at second 1700000000 with the
// counter at 3 it is "sandbox-1700000000-3", and 4 is stored for the next one.
std::string SandboxStore::deliver(const std::string& id, bool consumable) {
  // The wall clock's second keeps names apart from those of receipts a player may have lost.
  const std::string transaction =
      "sandbox-" + std::to_string(wallSeconds_()) + "-" + std::to_string(receipts_.nextTransaction++);
  // Every delivery gets its own pending entry, even for the same product, while a non-consumable
  // is listed as owned only once.
  receipts_.pending.push_back({transaction, id});
  if (!consumable && std::find(receipts_.owned.begin(), receipts_.owned.end(), id) == receipts_.owned.end())
    receipts_.owned.push_back(id);
  // On disk before the game hears of it: a launch killed now gets it delivered again.
  persist();
  return transaction;
}

void SandboxStore::restore() {
  const double at = now_() + catalogue_.answerSeconds;
  if (nextOutcome() != StoreOutcome::Approve) {
    // A player who cancels the store's sign-in gets the same answer as a failure.
    logLine("Sandbox store: the restore failed");
    schedule({at, false, "restore_failed", "", ""});
    return;
  }
  log("Sandbox store: restoring", receipts_.owned.size(), "purchases");
  // All these answers share one due time and schedule keeps equal times in the order they were
  // added, so "restore_completed" follows the last "restore". With nothing owned it comes alone.
  for (const std::string& id : receipts_.owned) schedule({at, false, "restore", id, ""});
  schedule({at, false, "restore_completed", "", ""});
}

void SandboxStore::finish(const std::string& transaction) {
  const auto it = std::find_if(receipts_.pending.begin(), receipts_.pending.end(),
                               [&](const PendingPurchase& p) { return p.transaction == transaction; });
  // An unknown or already finished transaction changes nothing and writes nothing, so finishing
  // twice is harmless.
  if (it == receipts_.pending.end()) return;
  log("Sandbox store: finished", it->product, transaction);
  receipts_.pending.erase(it);
  persist();
}

void SandboxStore::raise(const std::string& event, const std::string& id) {
  std::string transaction;
  if (event == "provide") {
    const std::optional<SandboxProduct> p = product(id);
    // A raised "provide" gets a real receipt, so it must be finished like a purchase. A product
    // missing from the price list counts as consumable, which keeps it out of the owned list.
    // Other events carry an empty transaction.
    transaction = deliver(id, p ? p->consumable : true);
  }
  log("Sandbox store: raising", event, id, transaction);
  schedule({now_(), false, event, id, transaction});
}

// upper_bound finds the place after all answers due at the same time: a new answer for 2.0 among
// 1.0, 2.0, 3.0 goes just before 3.0. deliverDue relies on this order, as it looks only at the
// front.
void SandboxStore::schedule(Answer answer) {
  const auto at = std::upper_bound(answers_.begin(), answers_.end(), answer.at,
                                   [](double t, const Answer& a) { return t < a.at; });
  answers_.insert(at, std::move(answer));
}

void SandboxStore::deliverDue() {
  // Nothing reaches a game that has not registered; what is due waits for it.
  while (registered_ && !answers_.empty() && answers_.front().at <= now_()) {
    // Copied and removed before the callback runs, because a callback that schedules more would
    // invalidate a reference into the vector, and the entry must not be sent twice.
    const Answer answer = answers_.front();
    answers_.erase(answers_.begin());
    // A callback may ask the store for more; the loop looks at the list afresh each time.
    if (answer.price) {
      const std::optional<SandboxProduct> p = product(answer.id);
      // The price goes out under the id the game registered, which may have the suffix that the
      // list's id lacks.
      if (p && prices_) prices_(answer.id, p->price, p->localPrice);
    } else if (events_) {
      events_(answer.event, answer.id, answer.transaction);
    }
  }
}

// Writes the whole record each time. Any change to receipts_ needs this call after it, or the
// change is lost when the program ends.
void SandboxStore::persist() {
  saves_.set(receiptsKey, writeSandboxReceipts(receipts_));
  saves_.commit();
}

std::unique_ptr<Store> makeStore(const Config& config, KeyValueStore& saves, const FileSystem& files,
                                 std::function<double()> now, std::function<long long()> wallSeconds) {
  std::string choice = config.store;
  // The saved settings are read only when the config names no store, so an explicit "desktop" also
  // overrides a saved "sandbox".
  if (choice.empty()) {
    if (const std::optional<std::string> text = saves.get(kSettingsKey)) {
      // With exceptions turned off, text that does not parse gives a discarded value. That is not
      // an object, so it ends in the log line below and the choice stays empty.
      const nlohmann::json settings = nlohmann::json::parse(*text, nullptr, false);
      if (settings.is_object() && settings.contains("store") && settings["store"].is_string())
        choice = settings["store"].get<std::string>();
      else if (!settings.is_object())
        logLine("Settings: not a JSON object; using the defaults");
    }
  }
  if (choice == "sandbox") {
    SandboxCatalogue catalogue = SandboxStore::readCatalogue(files);
    // An unreadable price list and one without usable products both arrive here as an empty list,
    // and both fall through to NoStore.
    if (!catalogue.products.empty())
      return std::make_unique<SandboxStore>(catalogue, saves, std::move(now), std::move(wallSeconds));
    logLine("Sandbox store: no products; payments stay disabled");
  } else if (!choice.empty() && choice != "desktop") {
    log("Unknown store", choice, "; payments stay disabled");
  }
  return std::make_unique<NoStore>();
}

}  // namespace platform
