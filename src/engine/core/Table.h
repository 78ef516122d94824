#pragma once
// A dynamic table of the game's records: keys are numbers or texts, values are Values. The list
// part is the run of number keys 1..n.
//
// Walking order (entries()) is fixed so that the stored text of a table is the same from run to
// run: number keys ascending, then text keys in the order they were first written.
//
// Tables are shared by reference (TablePtr). So that a table which holds itself, directly or
// through others, is not leaked, a reference that would close a cycle of strong references is
// held weakly: the strong references always form an acyclic graph. A cycle therefore lives as
// long as some table of it is held from outside through its strong references, which is how
// the game uses its tables (a record held by a global or a local, walked from the top).
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Value.h"

namespace engine {

class Table;

// A text key bound once to the field it names, as a hot path reads and writes it every frame:
// the field's place in a table is looked for once and kept while that table's fields stay where
// they are (none added or removed since), and a field found absent is not looked for again
// until then. Works with any table; the place kept is that of the last table it was used with.
class FieldHandle {
 public:
  explicit FieldHandle(std::string name) : key_(std::move(name)) {}
  const Key& key() const { return key_; }

 private:
  friend class Table;
  Key key_;
  mutable std::uint64_t layout_ = 0;  // the table layout the place was found in; 0: none yet
  mutable std::size_t position_ = 0;  // the field's place in that layout, or absent
};

class Table {
 public:
  Table() : layout_(newLayout()) {}
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // The value under key; nil when absent (also when a weakly held table is gone).
  Value get(const Key& key) const;
  // Stores value under key; nil removes the key.
  void set(const Key& key, Value value);
  // Stores value under key as a strong reference without looking for the cycle it may close.
  // Whoever builds tables this way must pass them all to settleReferences() before letting go
  // of them (or clear() them). For the text reader, whose tables may link in any order.
  void setUnsettled(const Key& key, Value value);
  // The same, taking a text key's text over instead of copying it.
  void setUnsettled(Key&& key, Value value);
  bool has(const Key& key) const { return !get(key).isNil(); }
  // get(field.key()) and set(field.key(), value), finding the field by the place the handle keeps.
  Value get(const FieldHandle& field) const;
  void set(const FieldHandle& field, Value value);

  // Length of the list part: the largest n such that keys 1..n are all present.
  std::size_t length() const;
  // Appends at length() + 1.
  void append(Value value);
  // Removes list element pos (1-based, within the list part) and moves the later ones down.
  void remove(std::size_t pos);

  // Every entry in walking order.
  std::vector<std::pair<Key, Value>> entries() const;
  // Calls number(double key, const Value&) and then text(const std::string& key, const Value&)
  // for every entry in walking order, as entries() lists them, without copying any. Neither may
  // change the table.
  template <typename OnNumber, typename OnText>
  void forEachEntry(OnNumber&& number, OnText&& text) const;
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  // Removes every entry.
  void clear();

  // Makes the strength of every table reference reachable from roots match a depth-first walk
  // from them: references back to a table on the walk's current path are weak, all others
  // strong. Everything reachable is then held from the roots. Returns the length of the
  // longest chain of strong references from a root (a root alone counts 1). Walks without
  // recursion, so any graph is safe. Used by the text reader, whose input may link its tables
  // in any order.
  static std::size_t settleReferences(const std::vector<TablePtr>& roots);

 private:
  // Whether target can be reached from `from` through strong references (from itself counts).
  static bool reachesStrongly(const Table* from, const Table* target);
  // Every stored value, in walking order, for in-place changes.
  template <typename F>
  void forEachSlot(F&& f);

  // The position of a key in numbers_ (where it would go when absent) and in texts_ (npos
  // when absent).
  std::size_t numberPosition(double key) const;
  std::size_t textPosition(std::string_view key) const;
  void indexText(std::size_t position);
  void rebuildTextIndex();
  void storeText(std::string_view key, std::string* owned, Value value);

  std::vector<std::pair<double, Value>> numbers_;  // ascending
  std::vector<std::pair<std::string, Value>> texts_;  // in the order first written
  // Open addressing over texts_ (position + 1 per slot, 0 empty; a power of two in size), made
  // once the table holds more text keys than are quicker to compare one by one.
  std::vector<std::uint32_t> textSlots_;
  // Which arrangement of texts_ this is, unique among all tables and all their arrangements:
  // taken anew whenever a text key is added or removed. FieldHandles keep places by it.
  std::uint64_t layout_;
  static std::uint64_t newLayout();
  // The handle's field's place in texts_ (npos when absent), kept in the handle.
  std::size_t placeOf(const FieldHandle& field) const;
};

template <typename OnNumber, typename OnText>
void Table::forEachEntry(OnNumber&& number, OnText&& text) const {
  for (const auto& [key, stored] : numbers_)
    if (stored.isWeakTable()) {
      if (Value v = stored.table(); !v.isNil()) number(key, v);
    } else {
      number(key, stored);
    }
  for (const auto& [key, stored] : texts_)
    if (stored.isWeakTable()) {
      if (Value v = stored.table(); !v.isNil()) text(key, v);
    } else {
      text(key, stored);
    }
}

// A new empty table.
TablePtr newTable();

}  // namespace engine
