#include "frame/tabletracked.h"

#include <cassert>

namespace frame {

namespace {
bool isReserved(const Key& key) {
  return !key.isNumber() && (key.text() == "onUpdate" || key.text() == "getTable");
}
}  // namespace

CTrackedTable::CTrackedTable() : data_(newTable()) {}

CTrackedTable::CTrackedTable(TablePtr data) : data_(std::move(data)) {
  assert(data_ && "a tracked table needs a table");
}

Value CTrackedTable::get(const Key& key) const {
  Value v = data_->get(key);
  return v.isNil() ? Value(0) : v;
}

void CTrackedTable::set(const Key& key, Value value) {
  if (isReserved(key)) return;
  const Value written = value;
  data_->set(key, std::move(value));
  const auto it = callbacks_.find(key);
  if (it == callbacks_.end()) return;
  // Looked up again for each call: a callback may register another (growing the list) or
  // replace this whole record (the cloud merge does) and so drop the list.
  const std::size_t count = it->second.size();
  for (std::size_t i = 0; i < count; ++i) {
    const auto list = callbacks_.find(key);
    if (list == callbacks_.end() || i >= list->second.size()) return;
    const Callback callback = list->second[i];
    callback(written);
  }
}

void CTrackedTable::onUpdate(const Key& key, Callback callback) {
  callbacks_[key].push_back(std::move(callback));
}

CTrackedTable track(TablePtr table) {
  return CTrackedTable(std::move(table));
}

}  // namespace frame
