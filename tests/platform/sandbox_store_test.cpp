// The sandbox store on its own: answers after its delay and only to a registered game, the queue
// of outcomes, receipts that outlive a launch (deliveries again until finished, restores of what
// was bought once), price reports, and price lists and receipts that do not read.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/DataFileSystem.h"
#include "platform/FileKeyValueStore.h"
#include "platform/SandboxStore.h"
#include "temp_dir.h"

namespace {

using platform::SandboxStore;
using platform::StoreOutcome;
using platform_test::TempDir;

// Covers the three forms of `consumable`: true, left out, and false. The false one, doviro, is
// what a later restore brings back.
const char* const kCatalogue = R"({"answerSeconds": 0.5, "products": [
  {"id": "gems_small", "price": 1.99, "localprice": "$1.99", "consumable": true},
  {"id": "gems_large", "price": 7.49, "localprice": "7,49 €"},
  {"id": "doviro", "price": 1.79, "localprice": "£1.79", "consumable": false}]})";

// The transaction is empty for events that deliver nothing to be finished, such as a cancellation.
// The defaulted comparison lets whole lists be compared at once.
struct Heard {
  std::string event, id, transaction;
  bool operator==(const Heard&) const = default;
};

// One launch: the store over the save folder, a clock the test moves, and what the game hears.
class Launch {
 public:
  // The file store is declared before the sandbox store that is built from it, so it is ready in
  // time. The clock function holds `this`, so a Launch must stay where it was made. The last
  // function gives the same number in every launch, so a second launch gets nothing new from it.
  explicit Launch(const std::filesystem::path& saves)
      : files_(saves), store_(catalogue(), files_, [this] { return now; }, [] { return 1704067200LL; }) {}
  // Static, since it runs while the members are still being made; the problems are dropped because
  // the list above is meant to read without any.
  static platform::SandboxCatalogue catalogue() {
    std::vector<std::string> problems;
    return platform::parseSandboxCatalogue(kCatalogue, problems);
  }
  void registerFull() {
    // Price reports and events arrive through separate callbacks; the numeric price is ignored and
    // the local text kept under its product id.
    store_.registerCatalogue([this](const std::string& id, double, const std::string& local) { prices[id] = local; },
                             [this](const std::string& e, const std::string& id, const std::string& t) {
                               heard.push_back({e, id, t});
                             },
                             {"doviro", "gems_small", "gems_large"}, {"gems_small", "gems_large"}, "com.example.");
  }
  void registerEventsOnly() {
    store_.registerEvents(
        [this](const std::string& e, const std::string& id, const std::string& t) { heard.push_back({e, id, t}); });
  }
  // Nothing is heard until deliverDue runs, so the clock moves first. A step of 0.0 delivers what
  // is already due without letting time pass.
  void advance(double seconds) {
    now += seconds;
    store_.deliverDue();
  }
  SandboxStore& store() { return store_; }

  double now = 100.0;
  std::vector<Heard> heard;
  std::map<std::string, std::string> prices;

 private:
  platform::FileKeyValueStore files_;
  SandboxStore store_;
};

TEST(SandboxStore, AnswersAPurchaseAfterItsDelayAndKeepsTheDeliveryUntilFinished) {
  TempDir dir;
  Launch launch(dir.path());
  launch.registerFull();
  launch.store().buy("gems_large");
  // 0.4 s is short of the catalogue's 0.5 s delay, and the next 0.1 s completes it.
  launch.advance(0.4);
  EXPECT_TRUE(launch.heard.empty());
  launch.advance(0.1);
  ASSERT_EQ(launch.heard.size(), 1u);
  EXPECT_EQ(launch.heard[0].event, "provide");
  EXPECT_EQ(launch.heard[0].id, "gems_large");
  ASSERT_EQ(launch.store().pending().size(), 1u);
  // The event and the waiting receipt carry the same transaction, which is the handle the game
  // needs to finish it.
  EXPECT_EQ(launch.store().pending()[0].transaction, launch.heard[0].transaction);
  launch.store().finish(launch.heard[0].transaction);
  EXPECT_TRUE(launch.store().pending().empty());
  // Finishing an unknown transaction must be harmless.
  launch.store().finish("no such transaction");
  EXPECT_EQ(launch.prices.at("gems_large"), "7,49 €");
  EXPECT_EQ(launch.prices.at("doviro"), "£1.79");
}

TEST(SandboxStore, TakesItsAnswersFromTheQueueThenApproves) {
  TempDir dir;
  Launch launch(dir.path());
  launch.registerFull();
  launch.store().queueOutcome(StoreOutcome::Cancel);
  launch.store().queueOutcome(StoreOutcome::Fail);
  // Queued outcomes are used up one per purchase in order: the first is cancelled, the second
  // fails, and the third finds the queue empty and is approved. The last fails because the
  // catalogue has no such product.
  for (const char* id : {"gems_small", "gems_small", "gems_small", "gems_unknown"}) launch.store().buy(id);
  launch.advance(1.0);
  std::vector<std::string> events;
  for (const Heard& h : launch.heard) events.push_back(h.event);
  EXPECT_EQ(events, (std::vector<std::string>{"canceled", "failed", "provide", "failed"}));
  EXPECT_EQ(launch.store().pending().size(), 1u) << "only the approved one waits";
}

TEST(SandboxStore, HoldsEverythingUntilTheGameRegisters) {
  TempDir dir;
  Launch launch(dir.path());
  // Raised before anyone listens, so both events must be kept, in order, although 5 s pass before
  // the game registers.
  launch.store().raise("provide", "gems_small");
  launch.store().raise("canceled", "gems_small");
  launch.advance(5.0);
  EXPECT_TRUE(launch.heard.empty());
  launch.registerEventsOnly();
  // The events were due long ago, so they arrive with no further time passing.
  launch.advance(0.0);
  ASSERT_EQ(launch.heard.size(), 2u) << "each once";
  EXPECT_EQ(launch.heard[0].event, "provide");
  EXPECT_FALSE(launch.heard[0].transaction.empty());
  EXPECT_EQ(launch.heard[1], (Heard{"canceled", "gems_small", ""}));
  EXPECT_TRUE(launch.prices.empty()) << "the events-only form gets no price reports";
}

TEST(SandboxStore, DeliversUnfinishedPurchasesAgainAndRestoresDoviroInTheNextLaunch) {
  TempDir dir;
  std::string transaction;
  {
    // The inner block ends the first launch before the second begins, so whatever the second knows
    // came through the save folder.
    Launch first(dir.path());
    first.registerFull();
    first.store().buy("doviro");
    first.store().buy("gems_small");
    first.advance(1.0);
    ASSERT_EQ(first.heard.size(), 2u);
    first.store().finish(first.heard[0].transaction);  // Doviro credited; the pack not yet
    transaction = first.heard[1].transaction;
  }
  Launch second(dir.path());
  second.registerFull();
  // The unfinished pack comes again without the purchase delay and under its old transaction, so
  // the game can tell that it is the same delivery.
  second.advance(0.0);
  ASSERT_EQ(second.heard.size(), 1u);
  EXPECT_EQ(second.heard[0], (Heard{"provide", "gems_small", transaction}));
  second.store().finish(transaction);
  second.heard.clear();
  // Brings back doviro, which was finished in the first launch, but not the consumable pack; the
  // closing restore_completed comes even after the last product.
  second.store().restore();
  second.advance(1.0);
  EXPECT_EQ(second.heard, (std::vector<Heard>{{"restore", "doviro", ""}, {"restore_completed", "", ""}}));
  second.heard.clear();
  // A queued outcome applies to a restore as well: the cancel turns it into a single
  // restore_failed, with no product before it.
  second.store().queueOutcome(StoreOutcome::Cancel);
  second.store().restore();
  second.advance(1.0);
  EXPECT_EQ(second.heard, (std::vector<Heard>{{"restore_failed", "", ""}}));
  second.store().buy("gems_small");
  second.advance(1.0);
  // Holds across launches because the receipts keep the number of the next transaction.
  EXPECT_NE(second.heard.back().transaction, transaction) << "transactions are never named twice";
}

TEST(SandboxStore, SellsThePlaybookNamesOfItsProducts) {
  TempDir dir;
  Launch launch(dir.path());
  launch.registerEventsOnly();
  // The catalogue lists just gems_small; the longer name is sold as well, and the event repeats
  // the name that was bought.
  launch.store().buy("gems_smallplaybook");
  launch.advance(1.0);
  ASSERT_EQ(launch.heard.size(), 1u);
  EXPECT_EQ(launch.heard[0].event, "provide");
  EXPECT_EQ(launch.heard[0].id, "gems_smallplaybook");
}

TEST(SandboxStoreData, TextsThatDoNotReadGiveEmptyValuesWithTheirProblems) {
  struct Case {
    const char* text;
    std::size_t products;
  };
  // Reading goes on past a bad entry: in the fourth text the incomplete "a" and the 7 are dropped
  // while "b" is kept. In the last, the repeated id counts once. Each text must also report at
  // least one problem.
  for (const Case& c : std::vector<Case>{{"", 0},
                                         {"[1, 2]", 0},
                                         {R"({"products": 3})", 0},
                                         {R"({"products": [{"id": "a"}, 7, {"id": "b", "price": 1, "localprice": "1"}]})", 1},
                                         {R"({"products": [{"id": "a", "price": 1, "localprice": "x"},
                                                           {"id": "a", "price": 2, "localprice": "y"}]})", 1}}) {
    std::vector<std::string> problems;
    const platform::SandboxCatalogue catalogue = platform::parseSandboxCatalogue(c.text, problems);
    EXPECT_EQ(catalogue.products.size(), c.products) << c.text;
    EXPECT_FALSE(problems.empty()) << c.text;
  }
  std::vector<std::string> problems;
  const platform::SandboxCatalogue slow =
      platform::parseSandboxCatalogue(R"({"answerSeconds": 1e9, "products": []})", problems);
  // The delay is capped at 60 seconds, so a mistyped number cannot hold an answer back for ever.
  EXPECT_EQ(slow.answerSeconds, 60.0);

  // Broken receipts lose the entries that do not read, and the next number never drops below 1,
  // even when the text says -4.
  for (const char* text : {"{", R"({"owned": [1], "pending": [{"transaction": ""}, 2]})", R"({"nextTransaction": -4})"}) {
    std::vector<std::string> receiptProblems;
    const platform::SandboxReceipts receipts = platform::parseSandboxReceipts(text, receiptProblems);
    EXPECT_TRUE(receipts.owned.empty()) << text;
    EXPECT_TRUE(receipts.pending.empty()) << text;
    EXPECT_GE(receipts.nextTransaction, 1) << text;
  }
  const platform::SandboxReceipts kept{7, {"doviro"}, {{"sandbox-1-6", "gems_small"}}};
  std::vector<std::string> none;
  // Writes and reads the receipts back; the values must return unchanged and without a reported
  // problem.
  const platform::SandboxReceipts back = platform::parseSandboxReceipts(platform::writeSandboxReceipts(kept), none);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(back.nextTransaction, 7);
  EXPECT_EQ(back.owned, kept.owned);
  ASSERT_EQ(back.pending.size(), 1u);
  EXPECT_EQ(back.pending[0].transaction, "sandbox-1-6");
}

TEST(SandboxStore, ReceiptsThatDoNotReadLeaveAStoreThatStillSells) {
  TempDir dir;
  // The file store keeps a value in a file named after its key, so this plants unreadable
  // receipts. It has to happen before the Launch is made, so that the store finds them.
  std::ofstream(dir.path() / SandboxStore::receiptsKey) << "not json";
  Launch launch(dir.path());
  launch.registerFull();
  EXPECT_TRUE(launch.store().pending().empty());
  launch.store().buy("gems_small");
  launch.advance(1.0);
  ASSERT_EQ(launch.heard.size(), 1u);
  EXPECT_EQ(launch.heard[0].event, "provide");
}

}  // namespace

namespace {

TEST(StoreChoice, TheOptionWinsOverTheSaveFoldersSettingsAndAnythingElseIsThePlainDesktop) {
  // An option given on its own decides, even against the settings; an empty one leaves the choice
  // to them. An unknown store name and settings that are not JSON both end at the plain desktop
  // store, as does having neither.
  struct Case {
    const char* option;
    const char* settings;  // null: no settings file
    bool sandbox;
  };
  // The macro has to be a string literal, because it is joined to "/data" by the compiler.
  const platform::DataFileSystem data(AEROBOLT_SOURCE_DIR "/data");
  for (const Case& c : std::vector<Case>{{"", nullptr, false},
                                         {"sandbox", nullptr, true},
                                         {"", R"({"store": "sandbox"})", true},
                                         {"desktop", R"({"store": "sandbox"})", false},
                                         {"", R"({"store": "mall"})", false},
                                         {"", "store = sandbox", false}}) {
    // A fresh folder for each case keeps the settings of one from reaching the next.
    TempDir dir;
    if (c.settings) std::ofstream(dir.path() / "settings") << c.settings;
    platform::FileKeyValueStore saves(dir.path());
    platform::Config config;
    config.store = c.option;
    const std::unique_ptr<platform::Store> store =
        platform::makeStore(config, saves, data, [] { return 0.0; }, [] { return 0LL; });
    EXPECT_EQ(store->available(), c.sandbox) << c.option << " " << (c.settings ? c.settings : "-");
    // The sandbox controls are offered by the sandbox store alone; the other store answers null,
    // so callers have to check.
    EXPECT_EQ(store->sandbox() != nullptr, c.sandbox);
  }
}

}  // namespace
