#pragma once
// A tracked table: a view of one table whose absent fields read as the number 0 and whose
// fields can carry change callbacks. The saved game and the game state are tracked tables.
// All data lives in the underlying table; the callbacks belong to this object (a new tracked
// table over the same data starts with none). Tables nested inside are plain. Main thread only.

#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "frame/sourcepoint.h"
#include "frame/table.h"

namespace frame {

class CTrackedTable {
 public:
  using Callback = std::function<void(const Value& value)>;

  // Over a new empty table.
  CTrackedTable();
  // Over data, which is not copied; data must not be null.
  explicit CTrackedTable(TablePtr data);
  CTrackedTable(CTrackedTable&&) = default;
  CTrackedTable& operator=(CTrackedTable&&) = default;
  CTrackedTable(const CTrackedTable&) = delete;
  CTrackedTable& operator=(const CTrackedTable&) = delete;

  // The value under key; the number 0 when absent.
  Value get(const Key& key) const;
  // get, amount and set of a field bound once (a hot path's), without looking for it each time.
  Value get(const FieldHandle& field) const;
  double amount(const FieldHandle& field, SourcePoint where = SourcePoint::current()) const;
  void set(const FieldHandle& field, Value value);
  // Whether the field is 0 as the game's tests of fields mean it: absent, or the number 0.
  // Anything else is not 0: true (a field that holds "0 or true"), a text, a table, any other
  // number.
  bool isZero(const Key& key) const;
  // A field that must be a number (a balance, a count, a volume, a time): its number, 0 when
  // absent. A field of another kind reads 0 and is logged with the place that read it, once for
  // each key and place.
  double amount(const Key& key, SourcePoint where = SourcePoint::current()) const;
  // Adds to a field that must be a number (absent reads 0, as above) and writes the sum.
  void add(const Key& key, double amount, SourcePoint where = SourcePoint::current());
  // The table under key, or null.
  TablePtr table(const Key& key) const { return get(key).table(); }

  // Stores value (nil removes the key, which reads 0 again), then calls the key's callbacks in
  // registration order with the new value: on every write, also of an unchanged value. A
  // callback registered while they run is called from the next write on. The names of the
  // tracked table's own operations, "onUpdate" and "getTable", never reach the data.
  void set(const Key& key, Value value);
  // Appends a callback for key; there is no way to remove one.
  void onUpdate(const Key& key, Callback callback);
  // Takes over the callbacks of previous (after any of this table's own), for a record that
  // replaces it; previous keeps none.
  void adoptCallbacks(CTrackedTable& previous);
  // The underlying table. Code that needs all entries walks it.
  const TablePtr& getTable() const { return data_; }

 private:
  // The value as the game reads it: an absent field is the number 0.
  static Value read(Value stored) { return stored.isNil() ? Value(0) : stored; }
  double amountOf(const Value& v, const Key& key, SourcePoint where) const;
  void tell(const Key& key, const Value& written);

  TablePtr data_;
  std::map<Key, std::vector<Callback>> callbacks_;
  // The reads of a field of the wrong kind already logged: key, file and line of the reader.
  mutable std::set<std::tuple<Key, const char*, int>> reported_;
};

// A tracked table over table (not copied); table must not be null.
CTrackedTable track(TablePtr table);

}  // namespace frame
