/*
 * Passes tables through their text form on the way to and from a key-value store, keeping absent
 * text apart from unreadable text.
 */
#include "frame/tablestore.h"

namespace frame {

void storeTable(platform::KeyValueStore& store, const std::string& key, const Value& value) {
  store.set(key, tableToString(value));
}

TableReadResult retrieveTable(const platform::KeyValueStore& store, const std::string& key) {
  const std::optional<std::string> text = store.get(key);
  if (!text) return {};
  return stringToTable(*text);
}

}  // namespace frame
