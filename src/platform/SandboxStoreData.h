#pragma once
// The sandbox store's two texts: its price list (a data file) and its receipts (kept in the local
// key-value store). Both are JSON; a text that does not read gives an empty value and a message,
// and entries that do not make sense are left out, each with its own message.

#include <string>
#include <vector>

#include "platform/Store.h"

namespace platform {

struct SandboxProduct {
  std::string id;
  double price = 0.0;
  std::string localPrice;
  bool consumable = true;
};

struct SandboxCatalogue {
  double answerSeconds = 0.5;  // how long the store takes to answer a request
  std::vector<SandboxProduct> products;
};

// {"answerSeconds": 0.5, "products": [{"id": "gems_tiny", "price": 0.99, "localprice": "$0.99",
// "consumable": true}, ...]}. answerSeconds is kept within 0..60.
SandboxCatalogue parseSandboxCatalogue(const std::string& text, std::vector<std::string>& problems);

// What the sandbox remembers between launches: the non-consumables bought (for restores), the
// deliveries not yet finished (delivered again at the next launch) and the next transaction's
// number.
struct SandboxReceipts {
  long long nextTransaction = 1;
  std::vector<std::string> owned;
  std::vector<PendingPurchase> pending;
};

// {"nextTransaction": 3, "owned": ["doviro"], "pending": [{"transaction": "sandbox-2",
// "product": "gems_large"}]}.
SandboxReceipts parseSandboxReceipts(const std::string& text, std::vector<std::string>& problems);
std::string writeSandboxReceipts(const SandboxReceipts& receipts);

}  // namespace platform
