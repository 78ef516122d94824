#pragma once
// Purchases of gems and Doviro: the request handed to the store behind "Connecting...", each
// outcome the store reports turned into a message, a change of the saved game and a sound, and
// the coins-for-a-gem exchange. The controller's operations of the same names forward here.
// Main thread only.

#include <string>

#include "platform/Analytics.h"

namespace frame {

class CMenuController;

class PurchaseFlow {
 public:
  explicit PurchaseFlow(CMenuController& game) : game_(game) {}
  PurchaseFlow(const PurchaseFlow&) = delete;
  PurchaseFlow& operator=(const PurchaseFlow&) = delete;

  // Asks the store for a gem pack ("gems_small", ...; on a "Playbook" with the store's
  // "playbook" suffix) and shows "Connecting..." over the screen it was asked from; without a
  // store, "In App payments are disabled :(" for 3 s.
  void buyGems(const std::string& productId);
  // Asks the store for "doviro", the same way.
  void buyDoviro();
  // The outcomes the store reports. Each replaces the "Connecting..." message when it is up
  // and shows its own for 3 s, then returns to the screen below. A delivered pack adds its
  // gems, a delivered Doviro unlocks her and goes back to the menu (one already unlocked
  // changes nothing); every credit marks the player a buyer and saves. A finished restore
  // speaks only while the player waits for it.
  void buyComplete(const std::string& productId);
  void buyRestoreCompleted();
  void buyRestoreFailed();
  void buyCanceled();
  void buyFailed();
  // The gems a pack gives; 0 for any other product.
  static int gemsOfProduct(const std::string& productId);
  // The exchange row's click: one gem for gemPrice coins, saved; false (nothing changes) when
  // the coins do not reach gemPrice.
  static bool exchangeCoinsForGem();
  // Whether the store can take a request; when it cannot, the player is told that payments
  // are disabled (a timed message).
  bool paymentsPossible();
  // Hands a request to the store: the world time noted in initIAPTime, "Connecting..." over
  // the current screen (pushed), and the analytics event.
  void showConnecting(const std::string& analyticsEvent, const platform::AnalyticsParameters& parameters = {});

 private:
  // When the "Connecting..." message is up: back to the screen below it first, so that an
  // outcome replaces the waiting message.
  void replaceWaitingMessage();
  // An outcome that gives nothing: it replaces the waiting message and shows text for 3 s.
  void tellOutcome(const std::string& text, const std::string& analyticsEvent);

  CMenuController& game_;
};

}  // namespace frame
