/*
 * Packs a platform timestamp into a two-entry list for the saved game and measures the seconds
 * since such a list, falling back to a default timestamp when the list cannot be read.
 */
#include "state/storedtime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace state {

namespace {

// A stored count as a whole number, when it is one that fits.
bool wholeNumber(const frame::Value& v, std::int64_t& out) {
  // The bound stays under the int64 limit of about 9.22e18, because casting a double beyond it is
  // undefined; a fraction is cut off.
  if (!v.isNumber() || !std::isfinite(v.number()) || std::fabs(v.number()) > 9e18) return false;
  out = static_cast<std::int64_t>(v.number());
  return true;
}

}  // namespace

frame::TablePtr storedTimestamp(const platform::Timestamp& time) {
  frame::TablePtr list = frame::newTable();
  list->append(time.seconds);
  list->append(time.nanoseconds);
  return list;
}

double secondsSinceStored(const frame::Value& stored, const platform::Timestamp& now) {
  platform::Timestamp then;
  const frame::TablePtr list = stored.table();
  // The first read may have filled seconds before the second fails, so the whole timestamp is
  // reset.
  if (!list || !wholeNumber(list->get(1), then.seconds) || !wholeNumber(list->get(2), then.nanoseconds)) then = {};
  return std::max(0.0, platform::Platform::interval(then, now));
}

}  // namespace state
