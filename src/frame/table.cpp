/*
 * Stores number keys in a map and text keys in an insertion-ordered list with an index, and keeps
 * reference-counted tables from owning each other in cycles. The checked setter weakens a
 * reference that would close a strong cycle. The unsettled one skips that search, so code that may
 * build cycles through it has to run settleReferences afterwards. Readers get weak references back
 * as ordinary ones.
 */
#include "frame/table.h"

#include <algorithm>
#include <unordered_set>

namespace frame {

namespace {

// The value as callers see it: a weakly held table as an ordinary reference, or nil once gone.
Value resolved(const Value& stored) {
  if (TablePtr table = stored.table()) return Value(std::move(table));
  return stored.isTable() ? Value() : stored;
}

}  // namespace

TablePtr newTable() {
  return std::make_shared<Table>();
}

Value Table::get(const Key& key) const {
  if (key.isNumber()) {
    const auto it = numbers_.find(key.number());
    return it == numbers_.end() ? Value() : resolved(it->second);
  }
  const auto it = textIndex_.find(key.text());
  return it == textIndex_.end() ? Value() : resolved(texts_[it->second].second);
}

void Table::set(const Key& key, Value value) {
  // If a holds b strongly, storing a in b finds b reachable from a and stores a weakly. A table
  // stored in itself is caught too, as the search starts at the table itself.
  if (TablePtr target = value.table(); target && reachesStrongly(target.get(), this)) value = Value::weak(target);
  setUnsettled(key, std::move(value));
}

// Nil removes the key. A new text key goes to the end of the list, while replacing a value keeps
// its place.
void Table::setUnsettled(const Key& key, Value value) {
  if (key.isNumber()) {
    if (value.isNil())
      numbers_.erase(key.number());
    else
      numbers_[key.number()] = std::move(value);
    return;
  }
  const auto it = textIndex_.find(key.text());
  if (it == textIndex_.end()) {
    if (value.isNil()) return;
    textIndex_.emplace(key.text(), texts_.size());
    texts_.emplace_back(key.text(), std::move(value));
    return;
  }
  if (!value.isNil()) {
    texts_[it->second].second = std::move(value);
    return;
  }
  const std::size_t pos = it->second;
  textIndex_.erase(it);
  texts_.erase(texts_.begin() + static_cast<std::ptrdiff_t>(pos));
  // The erase shifted later entries down by one: with a, b, c at 0, 1, 2, removing b must turn c's
  // index into 1.
  for (auto& [text, index] : textIndex_)
    if (index > pos) --index;
}

// Counts up from 1 to the first gap: keys 1, 2 and 4 give 2.
std::size_t Table::length() const {
  std::size_t n = 0;
  while (has(static_cast<double>(n + 1))) ++n;
  return n;
}

void Table::append(Value value) {
  set(static_cast<double>(length() + 1), std::move(value));
}

void Table::remove(std::size_t pos) {
  const std::size_t n = length();
  if (pos < 1 || pos > n) return;
  // Moving the stored values keeps each reference's strength.
  for (std::size_t i = pos; i < n; ++i)
    numbers_[static_cast<double>(i)] = std::move(numbers_[static_cast<double>(i + 1)]);
  numbers_.erase(static_cast<double>(n));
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

// Weak references whose table is gone are not counted, and each call builds the whole entry list.
std::size_t Table::size() const {
  return entries().size();
}

void Table::clear() {
  // Moved out first: releasing a table may release others that point back here.
  auto numbers = std::move(numbers_);
  auto texts = std::move(texts_);
  // A moved-from container need not be empty, so all three are cleared before the locals release
  // their tables on return.
  numbers_.clear();
  texts_.clear();
  textIndex_.clear();
}

template <typename F>
void Table::forEachSlot(F&& f) {
  for (auto& [number, stored] : numbers_) f(stored);
  for (auto& [text, stored] : texts_) f(stored);
}

// Weak references are not followed, since they own nothing. The seen set ends the walk even where
// unsettled tables already form a cycle.
bool Table::reachesStrongly(const Table* from, const Table* target) {
  std::vector<const Table*> pending{from};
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

// Walks depth first from the roots on an explicit stack, weakening references to a table on the
// current path and making the other live ones strong. Returns the longest strong chain in tables:
// for a holding b and b holding a, with root a, b's reference turns weak and the result is 2. Root
// order matters, as it decides where a cycle is cut.
std::size_t Table::settleReferences(const std::vector<TablePtr>& roots) {
  enum class Mark { OnPath, Done };
  struct Frame {
    Table* table;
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
    // The slots point into the table's own storage, so no entry may be added or removed during the
    // walk; only values are overwritten.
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
      stored.data_ = target;
      if (mark == marks.end()) {
        // This may reallocate path and leave frame dangling, so frame must not be used after it in
        // this pass.
        enter(target.get());
      } else {
        // A finished table has no strong way back to the current path, because such references
        // were weakened when it was walked. This one can stay strong, and the recorded length
        // saves a second walk.
        frame.deepestChild = std::max(frame.deepestChild, chain[target.get()]);
      }
    }
  }
  return longest;
}

}  // namespace frame
