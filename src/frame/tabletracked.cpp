/*
 * Wraps a shared table so that reads turn an absent field into 0 and writes notify callbacks.
 * Reads go through get, and amount adds a check of the kind, logging a mismatch. Both set
 * overloads store first and call tell afterwards, so a callback that reads the field back finds
 * the new value. Callbacks live in this object, so a write made straight to the underlying table
 * does not pass through tell.
 */
#include "frame/tabletracked.h"

#include <cassert>
#include <sstream>
#include <string>

#include "platform/Log.h"

namespace frame {

namespace {
bool isReserved(const Key& key) {
  return !key.isNumber() && (key.text() == "onUpdate" || key.text() == "getTable");
}

const char* kindName(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::Nil: return "nothing";
    case Value::Kind::Number: return "a number";
    case Value::Kind::Text: return "a text";
    case Value::Kind::Boolean: return "a boolean";
    case Value::Kind::Table: return "a table";
    case Value::Kind::Object: return "a game object";
    case Value::Kind::Vec2:
    case Value::Kind::Vec3:
    case Value::Kind::Vec4: return "a vector";
    case Value::Kind::Shader: return "a shader";
    case Value::Kind::Curve: return "an interpolator";
  }
  return "a value";
}

std::string keyName(const Key& key) {
  if (!key.isNumber()) return key.text();
  std::ostringstream out;
  out.precision(14);
  out << key.number();
  return out.str();
}
}  // namespace

CTrackedTable::CTrackedTable() : data_(newTable()) {}

CTrackedTable::CTrackedTable(TablePtr data) : data_(std::move(data)) {
  assert(data_ && "a tracked table needs a table");
}

Value CTrackedTable::get(const Key& key) const { return read(data_->get(key)); }

Value CTrackedTable::get(const FieldHandle& field) const { return read(data_->get(field)); }

bool CTrackedTable::isZero(const Key& key) const {
  const Value v = get(key);
  return v.isNumber() && v.number() == 0.0;
}

double CTrackedTable::amountOf(const Value& v, const Key& key, SourcePoint where) const {
  if (v.isNumber()) return v.number();
  // emplace tells whether this key, file and line are new, so a read repeated every frame logs
  // once. The file name enters the set as a pointer, not as text.
  if (reported_.emplace(key, where.file_name(), where.line()).second)
    platform::log("Field is not a number, read as 0:", keyName(key), kindName(v.kind()),
                  std::string(where.file_name()) + ":" + std::to_string(where.line()));
  return 0.0;
}

double CTrackedTable::amount(const Key& key, SourcePoint where) const { return amountOf(get(key), key, where); }

double CTrackedTable::amount(const FieldHandle& field, SourcePoint where) const {
  return amountOf(get(field), field.key(), where);
}

// Writes through set, so callbacks receive the sum: adding 5 to an absent field stores 5. A text
// in the field also counts as 0 and is replaced by the number.
void CTrackedTable::add(const Key& key, double amount, SourcePoint where) {
  set(key, this->amount(key, where) + amount);
}

void CTrackedTable::set(const Key& key, Value value) {
  if (isReserved(key)) return;
  // Copied before value is moved into the table. Callbacks get it as written, so a removal reaches
  // them as nil although get then reads 0.
  const Value written = value;
  data_->set(key, std::move(value));
  tell(key, written);
}

void CTrackedTable::set(const FieldHandle& field, Value value) {
  if (isReserved(field.key())) return;
  const Value written = value;
  data_->set(field, std::move(value));
  tell(field.key(), written);
}

void CTrackedTable::tell(const Key& key, const Value& written) {
  const auto it = callbacks_.find(key);
  if (it == callbacks_.end()) return;
  // Looked up again for each call: a callback may register another (growing the list) or
  // replace this whole record (the cloud merge does) and so drop the list.
  const std::size_t count = it->second.size();
  for (std::size_t i = 0; i < count; ++i) {
    const auto list = callbacks_.find(key);
    if (list == callbacks_.end() || i >= list->second.size()) return;
    // Copied because the callback may grow or drop the list, which would destroy the function
    // while it runs.
    const Callback callback = list->second[i];
    callback(written);
  }
}

void CTrackedTable::onUpdate(const Key& key, Callback callback) {
  callbacks_[key].push_back(std::move(callback));
}

void CTrackedTable::adoptCallbacks(CTrackedTable& previous) {
  // Without this return the table's own callbacks would be cleared below.
  if (&previous == this) return;
  for (auto& [key, list] : previous.callbacks_) {
    std::vector<Callback>& mine = callbacks_[key];
    mine.insert(mine.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
  }
  previous.callbacks_.clear();
}

CTrackedTable track(TablePtr table) {
  return CTrackedTable(std::move(table));
}

}  // namespace frame
