// Purchases as players make them, with the sandbox store: packs bought, cancelled and failed in
// the gem shop, Doviro bought and restored, deliveries the store makes late or again after a
// restart, and the store's event table.

#include <gtest/gtest.h>

#include <algorithm>

#include "purchases_fixture.h"
#include "platform/Log.h"
#include "state/store.h"

namespace {

using purchases_test::kAnswer;
using purchases_test::PurchasesGame;

// Plays purchases through the booted game and compares what the player sees with the saved game in
// memory, the saved game on disk and the store's receipts. A purchase is pending from the tap on;
// the answer credits it, saves the game and only then finishes it with the store, so a launch that
// ends in between leaves something to recover from. Outcomes nobody asked for are injected with
// the sandbox's raise, and restarts are made with quit and a launch that keeps the save folder.
class Purchases : public PurchasesGame {};

TEST_F(Purchases, TheLargePackBoughtInTheGemShopIsCreditedSavedAndFinished) {
  launch();
  openGemShop();
  const double before = gems();
  tap(purchases_test::kLargePack);
  EXPECT_EQ(state(), "message");
  EXPECT_EQ(message(), "Connecting...");
  // Entry 1 is the state left most recently, here the shop, to which the message returns. The menu
  // lies beneath it.
  EXPECT_EQ(states().getEntry(1).text(), "suggestbuy");
  ASSERT_EQ(platform_->store().pending().size(), 1u) << "the store took the money at once";

  seconds(kAnswer);
  EXPECT_EQ(message(), "Payment Success!");
  EXPECT_EQ(gems(), before + 140);
  EXPECT_EQ(state::savedgame().amount("converted"), 1);
  // Read back from the file, since the amounts in memory would be right even if nothing had been
  // saved.
  const frame::TablePtr disk = savedOnDisk();
  ASSERT_TRUE(disk);
  EXPECT_EQ(disk->get("continues").number(), before + 140);
  EXPECT_EQ(disk->get("converted").number(), 1);
  EXPECT_TRUE(platform_->store().pending().empty()) << "finished once credited and saved";
  EXPECT_TRUE(receiptsOnDisk()["pending"].empty());

  // Brackets the message's three seconds: still up after 2.8, gone after 3.1.
  seconds(2.8);
  EXPECT_EQ(state(), "message");
  seconds(0.3);
  EXPECT_EQ(state(), "suggestbuy");
  EXPECT_EQ(states().getn(), 1u) << "only the menu the shop was opened from";
  const std::vector<std::string> events = analyticsEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "Buy Gems"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "Buy Success"), events.end());
}

struct Refusal {
  platform::StoreOutcome outcome;
  const char* message;
  const char* analytics;
};

// Takes its Refusal as a parameter, so cancelling and failing run as separate tests with a fresh
// game each.
class RefusedPurchase : public PurchasesGame, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedPurchase, ShowsItsMessageAndChangesNothing) {
  launch();
  openGemShop();
  const double before = gems();
  // The whole text of the file is compared, so a change to any saved field would show, not just
  // one to the gems.
  const std::string savedBefore = fileText("savedgame");
  // Queued before the tap, because the next request's answer uses it.
  sandbox().queueOutcome(GetParam().outcome);
  tap(purchases_test::kLargePack);
  seconds(kAnswer);
  EXPECT_EQ(message(), GetParam().message);
  EXPECT_EQ(gems(), before);
  EXPECT_EQ(state::savedgame().amount("converted"), 0);
  EXPECT_EQ(fileText("savedgame"), savedBefore);
  seconds(3.0);
  EXPECT_EQ(state(), "suggestbuy");
  const std::vector<std::string> events = analyticsEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), GetParam().analytics), events.end());
}

INSTANTIATE_TEST_SUITE_P(Store, RefusedPurchase,
                         ::testing::Values(Refusal{platform::StoreOutcome::Cancel, "Payment canceled :(", "Buy canceled"},
                                           Refusal{platform::StoreOutcome::Fail, "Payment failed :(", "Buy failed"}),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                           // Whatever is not Cancel is named Failed. A further outcome needs a
                           // name of its own, as test names in a suite must differ.
                           return info.param.outcome == platform::StoreOutcome::Cancel ? "Cancelled" : "Failed";
                         });

TEST_F(Purchases, DoviroBoughtOnHerOfferEndsOnTheMenuUnlockedAndASecondDeliveryChangesNothing) {
  launch();
  openDoviroOffer();
  tap(purchases_test::kDoviroUnlock);
  EXPECT_EQ(message(), "Connecting...");
  seconds(kAnswer);
  // Unlocking her leaves the offer for the menu, where a pack's success message would have
  // returned to the screen below.
  EXPECT_EQ(state(), "resetingtomenu");
  EXPECT_FALSE(doviroLocked());
  EXPECT_EQ(state::savedgame().amount("usedContinues"), 1);
  EXPECT_EQ(state::savedgame().amount("converted"), 1);
  seconds(1.0);
  EXPECT_EQ(state(), "menu");
  ASSERT_EQ(controller()->heroFigures.selectableHeros.size(), 2u);
  // The figures count from 0 and the saved game's heroes from 1, so index 1 here is hero 2 in
  // heroLocked and selectedHero.
  EXPECT_EQ(controller()->heroFigures.selectableHeros[1]->findPath("lock"), nullptr);
  EXPECT_EQ(selectedHero(), 2) << "she stands selected, ready to fly";
  EXPECT_FALSE(savedOnDisk()->get("heroLocked").table()->get(2).truthy());

  // She is already owned: the delivery must still be finished with the store, but usedContinues
  // must stay at 1.
  sandbox().raise("provide", "doviro");
  frames(2);
  EXPECT_EQ(state(), "menu") << "the success message went at once";
  EXPECT_EQ(state::savedgame().amount("usedContinues"), 1);
  EXPECT_TRUE(platform_->store().pending().empty());
}

TEST_F(Purchases, RestoreAfterARestartWithAFreshSavedGameBringsDoviroBackSilently) {
  launch();
  openDoviroOffer();
  tap(purchases_test::kDoviroUnlock);
  seconds(kAnswer + 1.0);
  ASSERT_FALSE(doviroLocked());
  quit();
  // Only the saved game goes; the store's receipts stay, and from them the restore knows of the
  // purchase. The launch is ended first, so that the running game cannot write the file again.
  std::filesystem::remove(save_ / "savedgame");

  launch("iPad", true);
  ASSERT_TRUE(doviroLocked()) << "a fresh saved game";
  openOptions();
  tap(purchases_test::kRestorePurchases);
  EXPECT_EQ(message(), "Connecting...");
  seconds(kAnswer);
  EXPECT_EQ(state(), "resetingtomenu");
  EXPECT_FALSE(doviroLocked());
  // Longer than a message stays up, so one that came late would have had time to appear.
  seconds(4.0);
  EXPECT_EQ(state(), "menu") << "the restore's end is silent on the menu";
  EXPECT_NE(message(), "Purchases restore completed!");
}

TEST_F(Purchases, RestoreWithNothingToRestoreSaysSoAndReturnsToTheOptions) {
  launch();
  openOptions();
  tap(purchases_test::kRestorePurchases);
  seconds(kAnswer);
  EXPECT_EQ(message(), "Purchases restore completed!");
  EXPECT_EQ(state(), "message");
  seconds(3.0);
  EXPECT_EQ(state(), "options");
  EXPECT_TRUE(doviroLocked());
}

TEST_F(Purchases, AFailedRestoreSaysSoAndReturnsToTheOptions) {
  launch();
  openOptions();
  // A queued outcome answers a restore just as it answers a purchase.
  sandbox().queueOutcome(platform::StoreOutcome::Fail);
  tap(purchases_test::kRestorePurchases);
  seconds(kAnswer);
  EXPECT_EQ(message(), "Purchases restore failed :(");
  seconds(3.0);
  EXPECT_EQ(state(), "options");
}

TEST_F(Purchases, ADeliveryDuringStartUpReachesTheControllerOnceWithinASecond) {
  game_test::Boot boot;
  boot.store = "sandbox";
  // Raised before the first frame: it comes while the loading scene shows, before the controller.
  boot.beforeFirstFrame = [](platform::Platform& p) { p.store().sandbox()->raise("provide", "gems_small"); };
  // Called directly, because launch would let 1.6 s pass and the delivery would be over before the
  // test could watch it.
  start(boot);
  const double controllerBy = engine_->worldTime();
  const double before = gems();
  ASSERT_EQ(platform_->store().pending().size(), 1u);
  while (gems() == before && engine_->worldTime() < controllerBy + 3.0) frames(1);
  EXPECT_EQ(gems(), before + 24);
  // The loop looks only after whole frames, so the limit of one second gets one frame of 1/60 s on
  // top.
  EXPECT_LE(engine_->worldTime(), controllerBy + 1.0 + 1.0 / 60.0);
  EXPECT_EQ(message(), "Payment Success!");
  // Outlasts the message and gives a repeated delivery time to show.
  seconds(5.0);
  EXPECT_EQ(gems(), before + 24) << "delivered once";
  EXPECT_EQ(state(), "menu");
  EXPECT_TRUE(platform_->store().pending().empty());
}

TEST_F(Purchases, ALateDeliveryOverAnotherScreenShowsItsMessageAndReturnsThere) {
  launch();
  openOptions();
  const double before = gems();
  // Nothing was tapped, so the message interrupts the options and has to return there and not to
  // the shop.
  sandbox().raise("provide", "gems_small");
  frames(1);
  EXPECT_EQ(message(), "Payment Success!");
  EXPECT_EQ(gems(), before + 24);
  seconds(3.1);
  EXPECT_EQ(state(), "options");
}

// The first message comes at 0 s and the second at about 1 s, each returning after three seconds.
// At 3.1 s the first return uncovers the state stored last, which is again a message; at 4.1 s the
// second reaches the shop.
TEST_F(Purchases, TwoOutcomesCloseTogetherReturnInReverseOrder) {
  launch();
  openGemShop();
  sandbox().raise("provide", "gems_small");
  frames(1);
  seconds(1.0);
  sandbox().raise("failed", "gems_small");
  frames(1);
  EXPECT_EQ(message(), "Payment failed :(");
  seconds(2.1);
  EXPECT_EQ(state(), "message") << "the first return lands on the second message";
  seconds(1.0);
  EXPECT_EQ(state(), "suggestbuy");
  EXPECT_EQ(states().getn(), 1u);
}

TEST_F(Purchases, APendingDeliveryOfAQuitLaunchIsCreditedOnceAtTheNextLaunch) {
  launch();
  openGemShop();
  const double before = gems();
  tap(purchases_test::kLargePack);
  // Well under the 0.55 s allowed for the answer, so the launch ends between payment and delivery.
  frames(5);  // the store has taken the money; its answer has not come yet
  ASSERT_EQ(receiptsOnDisk()["pending"].size(), 1u);
  quit();
  EXPECT_EQ(savedOnDisk()->get("continues").number(), before);

  launch("iPad", true);
  EXPECT_EQ(gems(), before + 140);
  EXPECT_EQ(message(), "Payment Success!") << "told over the menu";
  EXPECT_EQ(savedOnDisk()->get("continues").number(), before + 140);
  EXPECT_TRUE(receiptsOnDisk()["pending"].empty());
  quit();
  // A third launch shows that the receipt was really finished: one still pending would be
  // delivered again here.
  launch("iPad", true);
  EXPECT_EQ(gems(), before + 140) << "not again";
}

TEST_F(Purchases, ADeliveryCreditedAndSavedButNotFinishedIsNotCreditedAgain) {
  // What a launch killed between the game's save and the store's own record leaves: the saved
  // game with the credit, and the store's receipt still pending.
  launch();
  const double before = gems();
  sandbox().raise("provide", "gems_large");
  frames(2);
  ASSERT_EQ(gems(), before + 140);
  nlohmann::json receipts = receiptsOnDisk();
  ASSERT_TRUE(receipts["pending"].empty());
  // The saved game lists the transactions it has credited. This id is what lets the next launch
  // recognise the delivery.
  const std::string transaction = state::savedgame().get("creditedPurchases").table()->get(1).text();
  quit();
  // Written after quit, so that the old launch cannot overwrite it. The receipt carries the
  // credited transaction's id; a new id would count as another purchase.
  receipts["pending"].push_back({{"transaction", transaction}, {"product", "gems_large"}});
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next launch reads it.
  std::ofstream(save_ / platform::SandboxStore::receiptsKey) << receipts.dump();

  launch("iPad", true);
  seconds(1.0);
  EXPECT_EQ(gems(), before + 140);
  EXPECT_TRUE(receiptsOnDisk()["pending"].empty()) << "finished without a second credit";
}

TEST_F(Purchases, OnAPlaybookThePacksCarryTheSuffixAndTheBuiltInPricesStay) {
  launch("Playbook");
  openGemShop();
  EXPECT_EQ(state::IAPS().at("gems_large").localprice, "$7.99") << "no price reports there";
  const double before = gems();
  tap(purchases_test::kSmallPack);
  seconds(kAnswer);
  EXPECT_EQ(gems(), before + 24);
  EXPECT_TRUE(platform_->store().pending().empty());
  // The suffix belongs to the store's product name only: the log shows gems_smallplaybook, while
  // the credit is the small pack's usual 24.
  bool askedWithSuffix = false;
  for (const std::string& line : platform::recentLogLines())
    askedWithSuffix = askedWithSuffix || line.find("bought\tgems_smallplaybook") != std::string::npos;
  EXPECT_TRUE(askedWithSuffix);
}

TEST_F(Purchases, PriceReportsReplaceTheBuiltInTextsExceptOnBlackBerryDevices) {
  for (const char* device : {"iPad", "BB10 Phone"}) {
    launch(device);
    const bool reports = std::string(device) == "iPad";
    EXPECT_EQ(state::IAPS().at("gems_large").localprice, reports ? "7,49 €" : "$7.99") << device;
    EXPECT_EQ(state::IAPS().at("doviro").localprice, reports ? "£1.79" : "$1.99") << device;
    // Each launch must end before the next, as both use the same fixture members.
    quit();
  }
}

TEST_F(Purchases, StoreEventsOutsideTheTableAndRestoredPacksDoNothing) {
  launch();
  const double before = gems();
  // Sent straight to the game's callback, past the sandbox. A pack is used up when bought, so only
  // Doviro reacts to a restore.
  state::store_callback("refunded", "gems_large");
  state::store_callback("restore", "gems_small");
  frames(1);
  EXPECT_EQ(state(), "menu");
  EXPECT_EQ(gems(), before);
  state::store_callback("restore", "doviro");
  EXPECT_EQ(state(), "resetingtomenu");
  EXPECT_FALSE(doviroLocked());
}

TEST_F(Purchases, WithoutTheSandboxTheDesktopStoreStaysClosed) {
  // Started without naming a store, which launch would set to the sandbox.
  start({});
  seconds(1.6);
  EXPECT_FALSE(platform_->store().available());
  EXPECT_EQ(state::IAPS().at("gems_large").localprice, "$7.99");
  controller()->buyGems("gems_large");
  EXPECT_EQ(message(), "In App payments are disabled :(");
}

}  // namespace
