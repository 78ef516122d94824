/*
 * Implements the dynamic value's type queries and reads, its equality, and the text side of table
 * keys. Most of it rests on kind(), which reports a weak table reference as a table while the
 * table lives and as nil afterwards, so a value can turn nil without being written. Reads of the
 * wrong kind return an empty text or null instead of failing.
 */
#include "engine/core/Value.h"

namespace engine {

namespace {
// A lasting object, because text() returns a reference even when there is no text.
const std::string kNoText;

// The interpolator a value holds, whatever its type (null when none).
const void* curve(const Value& v) {
  if (const auto* c = v.as<std::shared_ptr<InterpolatorF>>()) return c->get();
  if (const auto* c = v.as<std::shared_ptr<InterpolatorV>>()) return c->get();
  if (const auto* c = v.as<std::shared_ptr<InterpolatorV4>>()) return c->get();
  return nullptr;
}
}  // namespace

Value::Value(TablePtr table) {
  if (table) data_ = std::move(table);
}

Value::Value(Component* object) {
  if (object) data_ = object;
}

Value Value::weak(const TablePtr& table) {
  Value v;
  v.data_ = WeakTable{table};
  return v;
}

Value::Kind Value::kind() const {
  // The cases are positions in data_'s variant, so they must follow the order of its alternatives.
  switch (data_.index()) {
    case 1: return Kind::Number;
    case 2: return Kind::Text;
    case 3: return Kind::Boolean;
    case 4: return Kind::Table;
    case 5: return std::get<WeakTable>(data_).table.expired() ? Kind::Nil : Kind::Table;
    case 6: return Kind::Object;
    case 7: return Kind::Vec2;
    case 8: return Kind::Vec3;
    case 9: return Kind::Vec4;
    case 10: return Kind::Shader;
    case 11:
    case 12:
    case 13: return Kind::Curve;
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

// The temporary owner is gone on return, so the pointer is good only while something else holds
// the table.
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
    case Value::Kind::Table: return a.tableTarget() == b.tableTarget();
    case Value::Kind::Object: return a.object() == b.object();
    case Value::Kind::Vec2: return *a.as<Vec2>() == *b.as<Vec2>();
    case Value::Kind::Vec3: return *a.as<Vec3>() == *b.as<Vec3>();
    case Value::Kind::Vec4: return *a.as<Vec4>() == *b.as<Vec4>();
    case Value::Kind::Shader: return *a.as<ShaderPtr>() == *b.as<ShaderPtr>();
    // Comparing the index first keeps two null interpolators of different types unequal.
    case Value::Kind::Curve: return a.data_.index() == b.data_.index() && curve(a) == curve(b);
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

}  // namespace engine
