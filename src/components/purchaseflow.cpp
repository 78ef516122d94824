/*
 * Sends purchase requests to the platform's store and turns the reported outcomes into messages,
 * analytics events and changes of the saved game. A request passes paymentsPossible, goes to the
 * store and leaves a waiting message up; the outcome takes that message away before showing its
 * own. Goods are handed over in a fixed order: change the saved game, credit the delivery, save,
 * finish the delivery. The coin exchange works without the store.
 */
#include "components/purchaseflow.h"

#include <memory>
#include <optional>
#include <string>

#include "components/menucontroller.h"
#include "engine/Engine.h"
#include "entities/herofigure.h"
#include "frame/sound.h"
#include "services/achievements.h"
#include "state/analytics.h"
#include "state/gamestate.h"
#include "state/purchases.h"
#include "state/savedgame.h"

namespace frame {

using engine::Engine;

namespace {

constexpr const char* kConnecting = "Connecting...";
const char* const kPaymentsDisabled = "In App payments are disabled :(";
// The BlackBerry tablet's store knows every product under its id with this suffix.
const std::string kPlaybookSuffix = "playbook";

// Decides both whether buyGems adds the suffix to a pack's id and whether buyComplete takes it off
// again, so the two must agree.
bool onPlaybook() { return Engine::instance().platform().deviceKind() == "Playbook"; }

void markBuyer() { state::savedgame().set("converted", 1); }

// heroLocked with nobody locked, for a saved game that lacks the list.
TablePtr unlockedHeroes() {
  auto locks = std::make_shared<Table>();
  locks->append(false);
  locks->append(false);
  return locks;
}

}  // namespace

// Ids are matched whole and without the tablet's suffix: "gems_small" gives 24,
// "gems_smallplaybook" gives 0.
int PurchaseFlow::gemsOfProduct(const std::string& productId) {
  if (productId == "gems_tiny") return 10;
  if (productId == "gems_small") return 24;
  if (productId == "gems_medium") return 54;
  if (productId == "gems_large") return 140;
  if (productId == "gems_huge") return 300;
  return 0;
}

void PurchaseFlow::showConnecting(const std::string& analyticsEvent, const platform::AnalyticsParameters& parameters) {
  game_.showMessage(kConnecting, true);
  state::sendAnalytics(analyticsEvent, parameters);
}

// An outcome can arrive with no waiting message up, as after a restore; an unchecked pop would
// then close the screen the player is using.
void PurchaseFlow::replaceWaitingMessage() {
  if (game_.showsStoreWait()) game_.popState();
}

void PurchaseFlow::buyGems(const std::string& productId) {
  if (!paymentsPossible()) return;
  state::gamestate().set("initIAPTime", Engine::instance().worldTime());
  const std::string asked = onPlaybook() ? productId + kPlaybookSuffix : productId;
  Engine::instance().platform().store().buy(asked);
  showConnecting("Buy Gems", {{"id", asked}});
}

// productId stays as the store reported it for the analytics and creditDelivery; only the copy in
// product is stripped, for matching.
void PurchaseFlow::buyComplete(const std::string& productId) {
  replaceWaitingMessage();
  game_.showMessage("Payment Success!");
  state::sendAnalytics("Buy Success", {{"item", productId}});

  std::string product = productId;
  if (onPlaybook()) product = product.size() >= kPlaybookSuffix.size() ? product.substr(0, product.size() - kPlaybookSuffix.size()) : "";
  CTrackedTable& saved = state::savedgame();

  if (product == "doviro") {
    if (!entities::isHeroLocked(entities::doviroHero)) {
      // Bought again, or restored while she is already there: nothing to give.
      game_.popState();
      // The delivery is closed even though nothing is given. The pop before it removes the success
      // message pushed above.
      state::finishDelivery(state::creditDelivery(productId));
      return;
    }
    services::updateAch(services::achievementId("ACH_UNLOCK_DOVIRO"), 100.0, true);
    sound().play("bonus_item");
    // An existing list is changed in place, so the other entries keep their values.
    if (const TablePtr locks = saved.get("heroLocked").table())
      locks->set(entities::doviroHero, false);
    else
      saved.set("heroLocked", unlockedHeroes());
    markBuyer();
    saved.set("usedContinues", saved.amount("usedContinues") + 1.0);
    // finishDelivery must come after the save: if the program stops in between, the delivery is
    // still unfinished, not finished with its goods unsaved.
    const std::optional<std::string> delivery = state::creditDelivery(productId);
    state::save();
    state::finishDelivery(delivery);
    // The menu, rebuilt behind the white fade, shows her unlocked.
    game_.resetGameToMenu();
    return;
  }

  // The pack is added to what is there: 5 continues and "gems_medium" make 59.
  saved.set("continues", saved.amount("continues") + gemsOfProduct(product));
  markBuyer();
  sound().play("bonus_item");
  const std::optional<std::string> delivery = state::creditDelivery(productId);
  state::save();
  state::finishDelivery(delivery);
  // Only this branch has to go back to the screen below; the Doviro branch rebuilds the menu
  // instead.
  game_.popStateLater("buyComplete");
}

void PurchaseFlow::tellOutcome(const std::string& text, const std::string& analyticsEvent) {
  replaceWaitingMessage();
  game_.showTimedMessage(text);
  state::sendAnalytics(analyticsEvent);
}

void PurchaseFlow::buyRestoreCompleted() {
  // Silent unless the player waits for it: after a restored Doviro the menu is already back.
  if (!game_.showsStoreWait()) return;
  tellOutcome("Purchases restore completed!", "Purchases restore completed");
}

// Unlike a completed restore, a failed one is told even when nobody waits for it.
void PurchaseFlow::buyRestoreFailed() { tellOutcome("Purchases restore failed :(", "Purchases restore failed"); }

void PurchaseFlow::buyCanceled() { tellOutcome("Payment canceled :(", "Buy canceled"); }

void PurchaseFlow::buyFailed() { tellOutcome("Payment failed :(", "Buy failed"); }

// Coins equal to the price are enough: at a price of 500, 500 coins leave 0 and add one gem, while
// 499 return false. Both balances change before the single save, so neither is written without the
// other. The player is not marked a buyer here.
bool PurchaseFlow::exchangeCoinsForGem() {
  CTrackedTable& saved = state::savedgame();
  const double price = saved.amount("gemPrice");
  if (saved.amount("totalCoins") < price) return false;
  saved.set("totalCoins", saved.amount("totalCoins") - price);
  saved.set("continues", saved.amount("continues") + 1.0);
  sound().play("bonus_item");
  state::save();
  return true;
}

void PurchaseFlow::buyDoviro() {
  if (!paymentsPossible()) return;
  state::gamestate().set("initIAPTime", Engine::instance().worldTime());
  Engine::instance().platform().store().buy("doviro");
  showConnecting("Buy Doviro");
}

bool PurchaseFlow::paymentsPossible() {
  if (Engine::instance().platform().store().available()) return true;
  game_.showTimedMessage(kPaymentsDisabled);
  return false;
}

}  // namespace frame
