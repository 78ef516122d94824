/*
 * Keeps a table's entries in two vectors: number keys sorted for binary search, and text keys in
 * first-written order with a hash index once there are more than eight. The checked writes look
 * for a strong cycle before storing and weaken the reference that would close one, while the
 * unsettled writes skip this and leave it to settleReferences. Reads hand out a weakly held table
 * as an ordinary reference. Every text key added or removed brings a new layout number, by which a
 * FieldHandle notices that its kept position is stale.
 */
#include "engine/core/Table.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {

// Up to this many text keys are found by comparing them one by one.
constexpr std::size_t kUnindexedTexts = 8;
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

std::size_t textHash(std::string_view key) { return std::hash<std::string_view>{}(key); }

// The value as callers see it: a weakly held table as an ordinary reference, or nil once gone.
Value resolved(const Value& stored) {
  if (TablePtr table = stored.table()) return Value(std::move(table));
  // An expired weak reference already reports kind Nil, so it can be returned as stored.
  return stored.isTable() ? Value() : stored;
}

}  // namespace

TablePtr newTable() {
  return std::make_shared<Table>();
}

std::size_t Table::numberPosition(double key) const {
  // Lists grow at their end: look there first.
  if (numbers_.empty() || numbers_.back().first < key) return numbers_.size();
  // Gives the first entry not below key, so callers must compare the key they find: among 1, 2, 5,
  // key 3 yields position 2, where 5 stands.
  return static_cast<std::size_t>(
      std::lower_bound(numbers_.begin(), numbers_.end(), key, [](const auto& e, double k) { return e.first < k; }) -
      numbers_.begin());
}

std::size_t Table::textPosition(std::string_view key) const {
  if (textSlots_.empty()) {
    for (std::size_t i = 0; i < texts_.size(); ++i)
      if (texts_[i].first == key) return i;
    return kNotFound;
  }
  // The size is a power of two, so the mask wraps the probe. At least half the slots are empty, so
  // a search for an absent key ends.
  const std::size_t mask = textSlots_.size() - 1;
  for (std::size_t slot = textHash(key) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t held = textSlots_[slot];
    if (held == 0) return kNotFound;
    if (texts_[held - 1].first == key) return held - 1;
  }
}

// Needs an index with a free slot and a key not yet in it, since it doesn't look for duplicates.
// Slots hold position + 1 because 0 marks an empty one.
void Table::indexText(std::size_t position) {
  const std::size_t mask = textSlots_.size() - 1;
  std::size_t slot = textHash(texts_[position].first) & mask;
  while (textSlots_[slot] != 0) slot = (slot + 1) & mask;
  textSlots_[slot] = static_cast<std::uint32_t>(position + 1);
}

void Table::rebuildTextIndex() {
  textSlots_.clear();
  if (texts_.size() <= kUnindexedTexts) return;
  // Nine keys need at least 18 slots and get 32, which then serve up to 16 keys.
  std::size_t size = 16;
  while (size < texts_.size() * 2) size *= 2;  // at most half full
  textSlots_.assign(size, 0);
  for (std::size_t i = 0; i < texts_.size(); ++i) indexText(i);
}

Value Table::get(const Key& key) const {
  if (key.isNumber()) {
    const std::size_t at = numberPosition(key.number());
    return at < numbers_.size() && numbers_[at].first == key.number() ? resolved(numbers_[at].second) : Value();
  }
  const std::size_t at = textPosition(key.text());
  return at == kNotFound ? Value() : resolved(texts_[at].second);
}

std::uint64_t Table::newLayout() {
  static std::uint64_t last = 0;
  return ++last;
}

std::size_t Table::placeOf(const FieldHandle& field) const {
  // Layout numbers are unique across tables, so this one comparison covers both a different table
  // and a changed one. They start at 1, so a new handle, holding 0, searches on first use.
  if (field.layout_ != layout_) {
    field.position_ = textPosition(field.key_.text());
    field.layout_ = layout_;
  }
  return field.position_;
}

Value Table::get(const FieldHandle& field) const {
  const std::size_t at = placeOf(field);
  return at == kNotFound ? Value() : resolved(texts_[at].second);
}

void Table::set(const FieldHandle& field, Value value) {
  const std::size_t at = placeOf(field);
  // Adding or removing a field changes the layout: that is the plain path's work.
  if (at == kNotFound || value.isNil()) return set(field.key_, std::move(value));
  if (TablePtr target = value.table(); target && reachesStrongly(target.get(), this)) value = Value::weak(target);
  texts_[at].second = std::move(value);
}

void Table::set(const Key& key, Value value) {
  // If the target already reaches this table, a strong reference to it would close a cycle. With A
  // holding B, storing A in B finds B from A and keeps A weakly; a table stored in itself is weak
  // too.
  if (TablePtr target = value.table(); target && reachesStrongly(target.get(), this)) value = Value::weak(target);
  setUnsettled(key, std::move(value));
}

void Table::setUnsettled(const Key& key, Value value) {
  if (key.isNumber()) {
    const double number = key.number();
    const std::size_t at = numberPosition(number);
    const bool present = at < numbers_.size() && numbers_[at].first == number;
    if (value.isNil()) {
      if (present) numbers_.erase(numbers_.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (present) {
      numbers_[at].second = std::move(value);
    } else {
      numbers_.emplace(numbers_.begin() + static_cast<std::ptrdiff_t>(at), number, std::move(value));
    }
    // Number keys leave layout_ alone, as handles keep only text positions.
    return;
  }
  storeText(key.text(), nullptr, std::move(value));
}

void Table::setUnsettled(Key&& key, Value value) {
  if (key.isNumber()) return setUnsettled(static_cast<const Key&>(key), std::move(value));
  storeText(key.text(), &std::get<std::string>(key.data_), std::move(value));
}

void Table::storeText(std::string_view key, std::string* owned, Value value) {
  const std::size_t at = textPosition(key);
  if (at == kNotFound) {
    if (value.isNil()) return;
    // The key may view the very string owned points at, so it must not be read after this move.
    if (owned)
      texts_.emplace_back(std::move(*owned), std::move(value));
    else
      texts_.emplace_back(std::string(key), std::move(value));
    layout_ = newLayout();
    if (texts_.size() > kUnindexedTexts) {
      // Also true for the ninth key, when no index exists yet. With 32 slots, the 17th key needs
      // 34 and forces a rebuild to 64.
      if (textSlots_.size() < texts_.size() * 2)
        rebuildTextIndex();
      else
        indexText(texts_.size() - 1);
    }
    return;
  }
  if (!value.isNil()) {
    texts_[at].second = std::move(value);
    return;
  }
  // Erasing shifts every later text down by one, which makes their indexed positions wrong, so the
  // whole index is rebuilt. At eight keys or fewer it is dropped.
  texts_.erase(texts_.begin() + static_cast<std::ptrdiff_t>(at));
  layout_ = newLayout();
  rebuildTextIndex();
}

std::size_t Table::length() const {
  // numbers_ ascends: 1..n, if present, are its first entries (a weakly held table that is gone
  // ends the list like an absent key).
  const auto first = std::lower_bound(numbers_.begin(), numbers_.end(), 1.0,
                                      [](const auto& e, double k) { return e.first < k; });
  std::size_t n = 0;
  // Keys 1, 2, 4 give length 2; keys below 1 were skipped by the search above.
  for (auto it = first; it != numbers_.end() && it->first == static_cast<double>(n + 1); ++it) {
    if (resolved(it->second).isNil()) break;
    ++n;
  }
  return n;
}

void Table::append(Value value) {
  set(static_cast<double>(length() + 1), std::move(value));
}

void Table::remove(std::size_t pos) {
  const std::size_t n = length();
  if (pos < 1 || pos > n) return;
  // Moving the stored values keeps each reference's strength.
  const std::size_t first = numberPosition(1.0);
  // Only values move and the last list key goes: removing 2 from a, b, c puts c under 2 and erases
  // key 3. Number keys outside the list part stay as they are.
  for (std::size_t i = pos; i < n; ++i) numbers_[first + i - 1].second = std::move(numbers_[first + i].second);
  numbers_.erase(numbers_.begin() + static_cast<std::ptrdiff_t>(first + n - 1));
}

std::vector<std::pair<Key, Value>> Table::entries() const {
  std::vector<std::pair<Key, Value>> out;
  out.reserve(numbers_.size() + texts_.size());
  for (const auto& [number, stored] : numbers_)
    if (Value v = resolved(stored); !v.isNil()) out.emplace_back(number, std::move(v));
  for (const auto& [text, stored] : texts_)
    if (Value v = resolved(stored); !v.isNil()) out.emplace_back(text, std::move(v));
  return out;
}

std::size_t Table::size() const {
  std::size_t n = 0;
  // Counts by walking, because the vectors may still hold weak references whose tables are gone.
  forEachEntry([&n](double, const Value&) { ++n; }, [&n](const std::string&, const Value&) { ++n; });
  return n;
}

void Table::clear() {
  // Moved out first: releasing a table may release others that point back here.
  auto numbers = std::move(numbers_);
  auto texts = std::move(texts_);
  numbers_.clear();
  texts_.clear();
  textSlots_.clear();
  // The old entries are released only when the locals go out of scope, by which time this table is
  // empty and its handles are stale.
  layout_ = newLayout();
}

template <typename F>
void Table::forEachSlot(F&& f) {
  for (auto& [number, stored] : numbers_) f(stored);
  for (auto& [text, stored] : texts_) f(stored);
}

bool Table::reachesStrongly(const Table* from, const Table* target) {
  std::vector<const Table*> pending{from};
  // Visits a shared table once and ends the walk even on strong cycles left by unsettled writes.
  std::unordered_set<const Table*> seen{from};
  while (!pending.empty()) {
    const Table* t = pending.back();
    pending.pop_back();
    if (t == target) return true;
    auto visit = [&](const Value& stored) {
      if (!stored.isStrongTable()) return;
      const Table* next = stored.tableTarget();
      if (seen.insert(next).second) pending.push_back(next);
    };
    for (const auto& [number, stored] : t->numbers_) visit(stored);
    for (const auto& [text, stored] : t->texts_) visit(stored);
  }
  return false;
}

// Walks depth first with its own stack. If A holds B and C, B holds C and C holds A, the walk goes
// A, B, C; C's reference to A becomes weak, the chains are C 1, B 2, A 3, and 3 is returned.
std::size_t Table::settleReferences(const std::vector<TablePtr>& roots) {
  enum class Mark { OnPath, Done };
  struct Frame {
    Table* table;
    // These pointers stay valid because the walk overwrites values in place and never adds or
    // removes entries.
    std::vector<Value*> slots;  // the stored table references, in walking order
    std::size_t next = 0;
    std::size_t deepestChild = 0;
  };
  std::unordered_map<const Table*, Mark> marks;
  std::unordered_map<const Table*, std::size_t> chain;  // longest strong chain from each done table
  std::vector<Frame> path;
  std::size_t longest = 0;

  auto enter = [&](Table* t) {
    marks[t] = Mark::OnPath;
    Frame frame{t, {}};
    t->forEachSlot([&](Value& stored) {
      if (stored.isStrongTable() || stored.isWeakTable()) frame.slots.push_back(&stored);
    });
    path.push_back(std::move(frame));
  };

  for (const TablePtr& root : roots) {
    if (!root || marks.count(root.get())) continue;
    enter(root.get());
    while (!path.empty()) {
      Frame& frame = path.back();
      if (frame.next == frame.slots.size()) {
        // All children are done, so the deepest one's chain plus this table is final and can be
        // passed up to the parent.
        const std::size_t length = frame.deepestChild + 1;
        marks[frame.table] = Mark::Done;
        chain[frame.table] = length;
        path.pop_back();
        if (!path.empty()) path.back().deepestChild = std::max(path.back().deepestChild, length);
        longest = std::max(longest, length);
        continue;
      }
      Value& stored = *frame.slots[frame.next++];
      TablePtr target = stored.table();
      if (!target) continue;
      const auto mark = marks.find(target.get());
      if (mark != marks.end() && mark->second == Mark::OnPath) {
        stored = Value::weak(target);
        continue;
      }
      // Not a back reference, so it is made strong even if it was stored weakly.
      stored.data_ = target;
      if (mark == marks.end()) {
        // Entering may reallocate path, so frame must not be used after this call.
        enter(target.get());
      } else {
        frame.deepestChild = std::max(frame.deepestChild, chain[target.get()]);
      }
    }
  }
  return longest;
}

}  // namespace engine
