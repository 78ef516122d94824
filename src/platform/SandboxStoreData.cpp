/*
 * Converts the price list and the receipts from JSON text to structs, and the receipts back to
 * text. Damaged input is not refused as a whole: unusable entries are skipped with a line in
 * problems, and missing fields keep their defaults. Both parsers go through readJson for the outer
 * object and member for typed fields, so a field of the wrong type counts as absent.
 */
#include "platform/SandboxStoreData.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace platform {

using nlohmann::json;

namespace {

constexpr double kLongestAnswer = 60.0;

// Returns an empty object on failure, so the callers' lookups simply find nothing and need no
// error path of their own.
json readJson(const std::string& text, std::vector<std::string>& problems) {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    problems.push_back("not JSON");
    return json::object();
  }
  if (!j.is_object()) {
    problems.push_back("not a JSON object");
    return json::object();
  }
  return j;
}

// Returns a pointer into object, or null when the name is absent or the type differs. The pointer
// is valid only while that object lives unchanged. Asking for number_float accepts any number, so
// both 2 and 2.5 pass.
const json* member(const json& object, const char* name, json::value_t type) {
  auto it = object.find(name);
  if (it == object.end()) return nullptr;
  // Whole numbers read as numbers too.
  if (type == json::value_t::number_float ? it->is_number() : it->type() == type) return &*it;
  return nullptr;
}

}  // namespace

SandboxCatalogue parseSandboxCatalogue(const std::string& text, std::vector<std::string>& problems) {
  SandboxCatalogue catalogue;
  const json j = readJson(text, problems);
  if (const json* seconds = member(j, "answerSeconds", json::value_t::number_float)) {
    const double s = seconds->get<double>();
    // Keeps the delay between 0 and 60 seconds: 90 becomes 60 and -1 becomes 0. The test s == s is
    // false only for NaN, which clamp would let through.
    catalogue.answerSeconds = std::clamp(s == s ? s : 0.0, 0.0, kLongestAnswer);
  }
  const json* products = member(j, "products", json::value_t::array);
  if (!products) {
    problems.push_back("no product list");
    return catalogue;
  }
  for (const json& p : *products) {
    // Each lookup depends on the one before, so an entry that is not an object, or has no id,
    // leaves all three pointers null and is skipped by the single check below.
    const json* id = p.is_object() ? member(p, "id", json::value_t::string) : nullptr;
    const json* price = id ? member(p, "price", json::value_t::number_float) : nullptr;
    const json* local = id ? member(p, "localprice", json::value_t::string) : nullptr;
    if (!id || !price || !local || id->get<std::string>().empty()) {
      problems.push_back("a product without id, price and localprice");
      continue;
    }
    // A product counts as consumable unless its entry says otherwise with a true boolean value or
    // false.
    SandboxProduct product{id->get<std::string>(), price->get<double>(), local->get<std::string>(), true};
    if (const json* consumable = member(p, "consumable", json::value_t::boolean))
      product.consumable = consumable->get<bool>();
    const bool known = std::any_of(catalogue.products.begin(), catalogue.products.end(),
                                   [&](const SandboxProduct& other) { return other.id == product.id; });
    // The first entry with an id wins; later ones are reported and dropped.
    if (known) {
      problems.push_back("product listed twice: " + product.id);
      continue;
    }
    catalogue.products.push_back(std::move(product));
  }
  return catalogue;
}

SandboxReceipts parseSandboxReceipts(const std::string& text, std::vector<std::string>& problems) {
  SandboxReceipts receipts;
  const json j = readJson(text, problems);
  // Parsed whole numbers from zero up have the unsigned type, so a negative or fractional counter
  // is ignored and the default stays. The upper limit is applied before the cast, so a huge value
  // cannot turn negative, and 0 is raised to 1.
  if (const json* next = member(j, "nextTransaction", json::value_t::number_unsigned))
    receipts.nextTransaction =
        std::max(1LL, static_cast<long long>(std::min<std::uint64_t>(next->get<std::uint64_t>(), 1ULL << 52)));
  if (const json* owned = member(j, "owned", json::value_t::array)) {
    for (const json& id : *owned) {
      if (!id.is_string()) {
        problems.push_back("an owned product that is not a text");
        continue;
      }
      // Repeated ids are dropped without a report, which keeps the rule that each owned product is
      // listed once and restored once.
      if (std::find(receipts.owned.begin(), receipts.owned.end(), id.get<std::string>()) == receipts.owned.end())
        receipts.owned.push_back(id.get<std::string>());
    }
  }
  if (const json* pending = member(j, "pending", json::value_t::array)) {
    for (const json& p : *pending) {
      const json* transaction = p.is_object() ? member(p, "transaction", json::value_t::string) : nullptr;
      const json* product = transaction ? member(p, "product", json::value_t::string) : nullptr;
      // An empty transaction is refused because answers that belong to no delivery carry one, and
      // the store matches pending deliveries to queued answers by transaction.
      if (!product || transaction->get<std::string>().empty()) {
        problems.push_back("a pending delivery without transaction and product");
        continue;
      }
      receipts.pending.push_back({transaction->get<std::string>(), product->get<std::string>()});
    }
  }
  return receipts;
}

// The field names must match those parseSandboxReceipts looks up, since a renamed one would read
// back as absent. The pending array is built separately, so it is written as an array even when
// empty.
std::string writeSandboxReceipts(const SandboxReceipts& receipts) {
  json pending = json::array();
  for (const PendingPurchase& p : receipts.pending)
    pending.push_back({{"transaction", p.transaction}, {"product", p.product}});
  const json j = {{"nextTransaction", receipts.nextTransaction}, {"owned", receipts.owned}, {"pending", pending}};
  // Ids come from the game and scripts; a byte that is not UTF-8 is replaced, not refused.
  return j.dump(1, ' ', false, json::error_handler_t::replace);
}

}  // namespace platform
