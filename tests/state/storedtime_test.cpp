// Stored wall-clock timestamps: the list they are kept as, and the time since one, which never
// runs backwards and takes what is no timestamp as long ago.

#include <gtest/gtest.h>

#include <limits>

#include "frame/table.h"
#include "state/storedtime.h"

namespace {

using frame::Value;

// Builds a list in argument order, so a case can hold shapes that storedTimestamp is never asked
// for here: one number, texts or an infinite value.
frame::TablePtr listOf(std::initializer_list<Value> values) {
  frame::TablePtr t = frame::newTable();
  for (const Value& v : values) t->append(v);
  return t;
}

TEST(StoredTime, IsTheListOfTheTimestampsTwoNumbers) {
  // Positions count from 1: the whole seconds come first, then the nanoseconds, here a quarter of
  // a second.
  const frame::TablePtr stored = state::storedTimestamp({1704067200, 250'000'000});
  EXPECT_EQ(stored->length(), 2u);
  EXPECT_EQ(stored->get(1), Value(1704067200));
  EXPECT_EQ(stored->get(2), Value(250'000'000));
}

TEST(StoredTime, SecondsSinceAStoredTimeNeverGoBelowZero) {
  const platform::Timestamp now{1704067200, 500'000'000};
  // The same moment as `now` in seconds, 1704067200 + 0.5. Cases without a usable timestamp expect
  // this whole span, as if stored at zero, while the well-formed {5000, 0} still has its 5000
  // subtracted.
  const double sinceEpoch = 1704067200.5;
  struct Case {
    const char* what;
    Value stored;
    double seconds;
  } cases[] = {
      {"a minute ago", Value(state::storedTimestamp({1704067140, 500'000'000})), 60.0},
      {"half a second ago", Value(state::storedTimestamp({1704067200, 0})), 0.5},
      {"now", Value(state::storedTimestamp(now)), 0.0},
      {"later than now: the clock was set back", Value(state::storedTimestamp({1704070800, 0})), 0.0},
      {"a monotonic stamp of an older saved game", Value(listOf({5000, 0})), sinceEpoch - 5000},
      {"absent", Value(0), sinceEpoch},
      {"one number only", Value(listOf({1704067140})), sinceEpoch},
      {"texts", Value(listOf({"1704067140", "0"})), sinceEpoch},
      {"not finite", Value(listOf({std::numeric_limits<double>::infinity(), 0})), sinceEpoch},
      {"too large for a timestamp", Value(listOf({1e300, 0})), sinceEpoch},
  };
  // Doubles near 1.7e9 lie about 2.4e-7 apart, so the tolerance of 1e-6 leaves room for a few
  // rounding steps.
  for (const Case& c : cases) EXPECT_NEAR(state::secondsSinceStored(c.stored, now), c.seconds, 1e-6) << c.what;
}

}  // namespace
