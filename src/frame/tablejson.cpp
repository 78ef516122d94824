#include "frame/tablejson.h"

#include <set>

#include "engine/scene/Component.h"

namespace frame {

using nlohmann::json;

namespace {

// The tables on the way down (path) and those already written (written). A table that holds
// itself is "<cycle>" inside itself; one reached again elsewhere (shared by several entries) is
// written the first time only and "<shared>" after, so the dump stays in proportion to the
// data however its tables are shared.
struct Seen {
  std::set<const Table*> path;
  std::set<const Table*> written;
};

json convert(const Value& value, Seen& seen);

json convertTable(const Table& table, Seen& seen) {
  if (seen.path.count(&table)) return "<cycle>";
  if (!seen.written.insert(&table).second) return "<shared>";
  seen.path.insert(&table);
  const auto entries = table.entries();
  const bool isList = !entries.empty() && table.length() == entries.size();
  json out = isList ? json::array() : json::object();
  for (const auto& [key, value] : entries) {
    if (isList)
      out.push_back(convert(value, seen));
    else
      out[key.isNumber() ? json(key.number()).dump() : key.text()] = convert(value, seen);
  }
  seen.path.erase(&table);
  return out;
}

json convert(const Value& value, Seen& seen) {
  switch (value.kind()) {
    case Value::Kind::Nil:
      return nullptr;
    case Value::Kind::Number:
      return value.number();
    case Value::Kind::Text:
      return value.text();
    case Value::Kind::Boolean:
      return value.boolean();
    case Value::Kind::Table:
      return convertTable(*value.table(), seen);
    case Value::Kind::Object:
    case Value::Kind::Vec2:
    case Value::Kind::Vec3:
    case Value::Kind::Vec4:
    case Value::Kind::Shader:
    case Value::Kind::Curve:
      return "<object>";
  }
  return nullptr;
}

}  // namespace

json tableToJson(const TablePtr& table) {
  if (!table) return nullptr;
  Seen seen;
  return convertTable(*table, seen);
}

json valueToJson(const Value& value) {
  Seen seen;
  return convert(value, seen);
}

json stackToJson(const Value& stack) {
  json out = json::array();
  const TablePtr table = stack.table();
  if (!table) return out;
  const TablePtr entries = table->get("_et").table();
  if (!entries) return out;
  for (std::size_t i = 1; i <= entries->length(); ++i) out.push_back(valueToJson(entries->get(static_cast<double>(i))));
  return out;
}

}  // namespace frame
