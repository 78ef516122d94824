/*
 * Reads a tagged value by its kind and gives a neutral result, empty text or a null table, when
 * the kind does not match. A weak table reference acts as a table while its target lives and as
 * nil afterwards.
 */
#include "frame/tablevalue.h"

namespace frame {

namespace {
const std::string kNoText;
}  // namespace

Value::Value(TablePtr table) {
  if (table) data_ = std::move(table);
}

Value::Value(engine::Component* object) {
  if (object) data_ = object;
}

Value Value::weak(const TablePtr& table) {
  Value v;
  v.data_ = WeakTable{table};
  return v;
}

Value::Kind Value::kind() const {
  // The case numbers follow the order of the alternatives in data_, so both must change together.
  switch (data_.index()) {
    case 1: return Kind::Number;
    case 2: return Kind::Text;
    case 3: return Kind::Boolean;
    case 4: return Kind::Table;
    case 5: return std::get<WeakTable>(data_).table.expired() ? Kind::Nil : Kind::Table;
    case 6: return Kind::Object;
    default: return Kind::Nil;
  }
}

// The number 0 and an empty text count as true.
bool Value::truthy() const {
  if (isBoolean()) return std::get<bool>(data_);
  return !isNil();
}

const std::string& Value::text() const {
  return isText() ? std::get<std::string>(data_) : kNoText;
}

TablePtr Value::table() const {
  if (isStrongTable()) return std::get<TablePtr>(data_);
  if (isWeakTable()) return std::get<WeakTable>(data_).table.lock();
  return nullptr;
}

// The pointer owns nothing: it stays valid only while something else holds the table.
Table* Value::tableTarget() const {
  return table().get();
}

bool operator==(const Value& a, const Value& b) {
  const Value::Kind kind = a.kind();
  if (kind != b.kind()) return false;
  switch (kind) {
    case Value::Kind::Nil: return true;
    case Value::Kind::Number: return a.number() == b.number();
    case Value::Kind::Text: return a.text() == b.text();
    case Value::Kind::Boolean: return a.boolean() == b.boolean();
    // Compares identity, not contents: two tables with equal entries differ, while a strong and a
    // weak reference to one table are equal.
    case Value::Kind::Table: return a.tableTarget() == b.tableTarget();
    case Value::Kind::Object: return a.object() == b.object();
  }
  return false;
}

const std::string& Key::text() const {
  return isNumber() ? kNoText : std::get<std::string>(data_);
}

Value Key::toValue() const {
  if (isNumber()) return Value(number());
  return Value(text());
}

}  // namespace frame
