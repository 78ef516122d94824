/*
 * Compares two values in depth, walking both sides together and recording which table stands for
 * which. The pairings last for one comparison, so each call starts with a fresh Comparer.
 */
#include "frame/tablecompare.h"

#include <cmath>
#include <unordered_map>

#include "frame/table.h"

namespace frame {

namespace {

class Comparer {
 public:
  bool same(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return false;
    if (a.isNumber()) return a.number() == b.number() || (std::isnan(a.number()) && std::isnan(b.number()));
    if (!a.isTable()) return a == b;
    const TablePtr ta = a.table(), tb = b.table();
    // Tables pair one to one: a table met again must meet its partner again.
    const auto ia = pairedWith_.find(ta.get());
    const auto ib = pairedFrom_.find(tb.get());
    // A list holding one table twice differs from a list holding two equal tables: the second
    // meeting finds another partner.
    if (ia != pairedWith_.end() || ib != pairedFrom_.end())
      return ia != pairedWith_.end() && ib != pairedFrom_.end() && ia->second == tb.get() && ib->second == ta.get();
    // Paired before descending, so a cycle ends at the check above instead of recursing forever.
    pairedWith_.emplace(ta.get(), tb.get());
    pairedFrom_.emplace(tb.get(), ta.get());
    if (ta->size() != tb->size()) return false;
    // One direction is enough: sizes match, and a key absent from tb yields nil, which differs in
    // kind from any listed value.
    for (const auto& [key, value] : ta->entries())
      if (!same(value, tb->get(key))) return false;
    return true;
  }

 private:
  std::unordered_map<const Table*, const Table*> pairedWith_;  // looked up only
  std::unordered_map<const Table*, const Table*> pairedFrom_;
};

}  // namespace

bool sameValue(const Value& a, const Value& b) {
  return Comparer().same(a, b);
}

}  // namespace frame
