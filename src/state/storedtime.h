#pragma once
// Times the saved game keeps as platform timestamps (lastGasChange): wall-clock timestamps
// stored as the list of their two numbers, and the time since one of them.

#include "frame/table.h"
#include "platform/Platform.h"

namespace state {

// The list {seconds, nanoseconds} of a wall-clock timestamp.
frame::TablePtr storedTimestamp(const platform::Timestamp& time);

// Seconds from a stored timestamp to now (a wall-clock timestamp), never below 0: a stored time
// later than now (the clock was set back since) counts as now. A value that is no stored
// timestamp (absent, not a list of two numbers) counts as the clock's start, long ago, and so
// does a timestamp of the monotonic clock that older saved games stored.
double secondsSinceStored(const frame::Value& stored, const platform::Timestamp& now);

}  // namespace state
