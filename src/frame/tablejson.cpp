#include "frame/tablejson.h"

#include <set>

#include "engine/scene/Component.h"

namespace frame {

using nlohmann::json;

namespace {

json convert(const Value& value, std::set<const Table*>& path);

json convertTable(const Table& table, std::set<const Table*>& path) {
  if (!path.insert(&table).second) return "<cycle>";
  const auto entries = table.entries();
  const bool isList = !entries.empty() && table.length() == entries.size();
  json out = isList ? json::array() : json::object();
  for (const auto& [key, value] : entries) {
    if (isList)
      out.push_back(convert(value, path));
    else
      out[key.isNumber() ? json(key.number()).dump() : key.text()] = convert(value, path);
  }
  path.erase(&table);
  return out;
}

json convert(const Value& value, std::set<const Table*>& path) {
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
      return convertTable(*value.table(), path);
    case Value::Kind::Object:
      return "<object>";
  }
  return nullptr;
}

}  // namespace

json tableToJson(const TablePtr& table) {
  if (!table) return nullptr;
  std::set<const Table*> path;
  return convertTable(*table, path);
}

json valueToJson(const Value& value) {
  std::set<const Table*> path;
  return convert(value, path);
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
