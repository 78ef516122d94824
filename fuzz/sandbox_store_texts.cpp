// Any bytes as the sandbox store's price list and as its receipts: values and messages, no
// crash; receipts written back read again to the same receipts.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/SandboxStoreData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> problems;
  const platform::SandboxCatalogue catalogue = platform::parseSandboxCatalogue(text, problems);
  if (catalogue.answerSeconds < 0.0 || catalogue.answerSeconds > 60.0) std::abort();
  for (const platform::SandboxProduct& p : catalogue.products)
    if (p.id.empty()) std::abort();

  const platform::SandboxReceipts receipts = platform::parseSandboxReceipts(text, problems);
  if (receipts.nextTransaction < 1) std::abort();
  std::vector<std::string> none;
  const platform::SandboxReceipts again =
      platform::parseSandboxReceipts(platform::writeSandboxReceipts(receipts), none);
  if (!none.empty() || again.nextTransaction != receipts.nextTransaction || again.owned != receipts.owned ||
      again.pending.size() != receipts.pending.size())
    std::abort();
  for (std::size_t i = 0; i < again.pending.size(); ++i)
    if (again.pending[i].transaction != receipts.pending[i].transaction ||
        again.pending[i].product != receipts.pending[i].product)
      std::abort();
  return 0;
}
