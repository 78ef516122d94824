// Tables and tracked tables: walking order, the list part, cycles without leaks, reads of absent
// fields as 0 and change callbacks.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/table.h"
#include "frame/tabletracked.h"
#include "platform/Log.h"

namespace {

using frame::CTrackedTable;
using frame::newTable;
using frame::TablePtr;
using frame::Value;

// Gives the keys in walking order. Number keys are cut to int, so 1.5 would show as "1"; the
// tables listed with it here use whole numbers only.
std::vector<std::string> keysOf(const frame::Table& t) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : t.entries())
    keys.push_back(key.isNumber() ? std::to_string(static_cast<int>(key.number())) : key.text());
  return keys;
}

TEST(Table, WalksNumbersAscendingThenTextsInFirstWriteOrder) {
  frame::Table t;
  t.set("zeta", 1);
  t.set(3, 1);
  t.set("alpha", 1);
  t.set(1, 1);
  t.set("mid", 1);
  t.set("zeta", 2);     // rewriting keeps the place
  t.set("alpha", Value());  // removing closes the gap
  t.set("alpha", 3);    // and writing again comes last
  // 3 was written before 1, yet numbers are sorted. "alpha" lost its place between "zeta" and
  // "mid" when it was removed, so it now stands last.
  EXPECT_EQ(keysOf(t), (std::vector<std::string>{"1", "3", "zeta", "mid", "alpha"}));
  EXPECT_EQ(t.get("zeta").number(), 2);
  // Removing "alpha" moved "mid" up one place, so a lookup still going by the old place would miss
  // it.
  EXPECT_EQ(t.get("mid").number(), 1);
}

TEST(Table, ListPartGrowsAndShrinks) {
  frame::Table t;
  for (const char* s : {"a", "b", "c", "d"}) t.append(s);
  t.set(6, "beyond a gap");
  // Key 5 is absent, so the list part ends at 4 and the value at 6 isn't counted.
  EXPECT_EQ(t.length(), 4u);
  // Removing from the list part moves the later values down: "c" goes from 3 to 2, "d" from 4 to
  // 3, and key 4 disappears. Key 6 lies outside the list part and stays where it is.
  t.remove(2);
  EXPECT_EQ(t.length(), 3u);
  EXPECT_EQ(t.get(2).text(), "c");
  EXPECT_EQ(t.get(3).text(), "d");
  EXPECT_FALSE(t.has(4));
  t.remove(9);  // outside the list part: nothing
  EXPECT_EQ(t.length(), 3u);
  EXPECT_TRUE(t.has(6));
}

// Nil is the answer of a plain table; a tracked table gives 0 for the same read.
TEST(Table, AbsentKeysOfPlainTablesReadNil) {
  frame::Table t;
  EXPECT_TRUE(t.get("missing").isNil());
  EXPECT_TRUE(t.get(1).isNil());
}

TEST(Table, CyclesAreFreedWithTheirLastOutsideHolder) {
  // Weak pointers watch the tables without holding them, so expired() tells whether the tables
  // were really freed.
  std::weak_ptr<frame::Table> watchA, watchB;
  {
    TablePtr a = newTable(), b = newTable();
    watchA = a;
    watchB = b;
    // The two tables hold themselves and each other. With ordinary shared ownership these four
    // links would keep both alive for good.
    a->set("self", a);
    a->set("b", b);
    b->set("a", a);
    b->set("b", b);
    // Held from a: everything stays reachable both ways.
    b.reset();
    ASSERT_TRUE(a->get("b").table());
    EXPECT_EQ(a->get("b").table()->get("a").table(), a);
    EXPECT_EQ(a->get("self").table(), a);
  }
  // Under LeakSanitizer a leaked cycle would also be reported.
  EXPECT_TRUE(watchA.expired());
  // b had lost its own outside holder earlier and lived on only through a, so it must go when a
  // does.
  EXPECT_TRUE(watchB.expired());
}

TEST(Table, ReferencesAreEqualByIdentity) {
  TablePtr a = newTable(), b = newTable();
  EXPECT_EQ(Value(a), Value(a));
  EXPECT_FALSE(Value(a) == Value(b));
  EXPECT_EQ(Value(2), Value(2.0));
  // Values of different kinds are never equal here, with no conversion between number, boolean and
  // text, while 2 and 2.0 are the same number.
  EXPECT_FALSE(Value(0) == Value(false));
  EXPECT_FALSE(Value("1") == Value(1));
  // As in Lua, only nil and false count as untrue, so 0 is truthy.
  EXPECT_TRUE(Value(0).truthy());
  EXPECT_FALSE(Value(false).truthy());
  EXPECT_FALSE(Value().truthy());
  // A null table pointer becomes nil, so a value of the table kind isn't made from it.
  EXPECT_TRUE(Value(TablePtr()).isNil());
}

TEST(Table, ABoundFieldFollowsItsFieldThroughEveryChangeOfTheTable) {
  // Each step changes the table by its plain keys (or through the handle), then reads the field
  // through the handle: the place the handle keeps must never outlive the layout it was found in.
  struct Step {
    const char* what;
    std::function<void(frame::Table&, const frame::FieldHandle&)> change;
    Value expected;
  };
  // The steps run in order on one table, and each starts from what the one before left behind, so
  // moving or dropping a step changes the expected values after it.
  const std::vector<Step> steps = {
      {"absent at first", [](frame::Table&, const frame::FieldHandle&) {}, Value()},
      {"added by its name after an absent read", [](frame::Table& t, const frame::FieldHandle&) { t.set("oxygen", 1); },
       Value(1)},
      {"a field before it removed", [](frame::Table& t, const frame::FieldHandle&) { t.set("before", Value()); },
       Value(1)},
      {"written through the handle", [](frame::Table& t, const frame::FieldHandle& f) { t.set(f, 0.5); }, Value(0.5)},
      {"written by its name", [](frame::Table& t, const frame::FieldHandle&) { t.set("oxygen", 0.25); }, Value(0.25)},
      {"removed through the handle", [](frame::Table& t, const frame::FieldHandle& f) { t.set(f, Value()); }, Value()},
      {"added through the handle", [](frame::Table& t, const frame::FieldHandle& f) { t.set(f, 2); }, Value(2)},
      {"many fields added (the index is made)",
       [](frame::Table& t, const frame::FieldHandle&) {
         // The new fields come after "oxygen", so its value must stay 2 even if the way names are
         // looked up changes as the table grows.
         for (int i = 0; i < 20; ++i) t.set("field" + std::to_string(i), i);
       },
       Value(2)},
      {"the table cleared", [](frame::Table& t, const frame::FieldHandle&) { t.clear(); }, Value()},
      {"added again among others",
       [](frame::Table& t, const frame::FieldHandle&) {
         t.set("first", 1);
         t.set("oxygen", 3);
       },
       Value(3)},
  };
  frame::Table t;
  // "before" stands ahead of "oxygen" in walking order, so removing it in the third step shifts
  // "oxygen" from third to second place.
  t.set("before", true);
  t.set("after", true);
  const frame::FieldHandle oxygen("oxygen");
  for (const Step& step : steps) {
    step.change(t, oxygen);
    EXPECT_EQ(t.get(oxygen), step.expected) << step.what;
    // Reading by plain name as well shows that the handle and the name reach the same field, not
    // just an equal expected value.
    EXPECT_EQ(t.get(oxygen), t.get("oxygen")) << step.what;
  }
  // The same handle used with another table finds the field there, and back again here.
  frame::Table other;
  other.set("oxygen", 7);
  // "oxygen" is the first field of other but the second of t, so a place remembered from one table
  // would be wrong in the other.
  EXPECT_EQ(other.get(oxygen), Value(7));
  EXPECT_EQ(t.get(oxygen), Value(3));
  EXPECT_EQ(keysOf(t), (std::vector<std::string>{"first", "oxygen"}));
}

TEST(TrackedTable, ABoundFieldReadsAndWritesAsItsName) {
  CTrackedTable t;
  // "getTable" is the name of an operation of the tracked table, so the write through this handle
  // further down must be dropped just as one by name would be.
  const frame::FieldHandle oxygen("oxygen"), reserved("getTable");
  std::vector<double> seen;
  // Registered by name, yet it must also run for writes made through the handle.
  t.onUpdate("oxygen", [&](const Value& v) { seen.push_back(v.number()); });
  EXPECT_EQ(t.get(oxygen), Value(0));  // absent reads 0
  EXPECT_EQ(t.amount(oxygen), 0.0);
  t.set(oxygen, 0.5);
  t.set(oxygen, 0.5);
  EXPECT_EQ(t.amount(oxygen), 0.5);
  EXPECT_EQ(t.get("oxygen"), Value(0.5));
  EXPECT_EQ(seen, (std::vector<double>{0.5, 0.5}));  // the callbacks ran on every write
  t.set(reserved, 1);
  EXPECT_FALSE(t.getTable()->has("getTable"));
}

TEST(TrackedTable, AbsentFieldsReadZeroAndRunNothing) {
  CTrackedTable t;
  int calls = 0;
  t.onUpdate("converted", [&](const Value&) { ++calls; });
  EXPECT_EQ(t.get("converted"), Value(0));
  EXPECT_EQ(t.amount("totalBamboo") + 12, 12);
  t.set("converted", 1);
  t.set("converted", Value());
  EXPECT_EQ(t.get("converted"), Value(0));
  EXPECT_FALSE(t.getTable()->has("converted"));
  // Two calls: one for writing 1 and one for removing the field with nil. The reads in between ran
  // nothing.
  EXPECT_EQ(calls, 2);
}

TEST(TrackedTable, ZeroTestsAndNumberReadsTakeEachKindAsTheGameMeansIt) {
  TablePtr list = newTable();
  list->append(1);
  struct Case {
    const char* what;
    Value stored;  // nil: the field is absent
    bool zero;
    double amount;
    bool reported;  // a number read of this kind is logged
  } cases[] = {
      {"absent", Value(), true, 0, false},
      {"the number 0", Value(0), true, 0, false},
      {"another number", Value(2.5), false, 2.5, false},
      {"true, as the tour stores tutorPlayed", Value(true), false, 0, true},
      {"false", Value(false), false, 0, true},
      {"a text, as ratedVersion may be", Value("1.2"), false, 0, true},
      {"the text 0", Value("0"), false, 0, true},
      {"a table", Value(list), false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTrackedTable t;
    t.set("field", c.stored);
    EXPECT_EQ(t.isZero("field"), c.zero);
    // The count before the read tells a new report from one left by an earlier case, since the log
    // outlives each tracked table.
    const std::size_t lines = platform::recentLogLines().size();
    // This one place reads a new tracked table in each case and must report each wrong kind again,
    // so an earlier report from here doesn't silence it for good.
    EXPECT_EQ(t.amount("field"), c.amount);
    const bool logged = platform::recentLogLines().size() > lines &&
                        platform::recentLogLines().back().find("Field is not a number") != std::string::npos;
    EXPECT_EQ(logged, c.reported);
    if (c.reported) {
      EXPECT_NE(platform::recentLogLines().back().find("field"), std::string::npos);
      // The line has to name this file, where the read was made, rather than the place inside the
      // table code that noticed the wrong kind.
      EXPECT_NE(platform::recentLogLines().back().find("table_tracked_test.cpp:"), std::string::npos)
          << "names the place that read it: " << platform::recentLogLines().back();
    }
  }
}

TEST(TrackedTable, AWrongKindIsReportedOnceForEachPlaceThatReadsIt) {
  CTrackedTable t;
  t.set("continues", "ten");
  // Counts only reports that mention "continues", which keeps those of the other tests in the
  // shared log out of the sum.
  const auto reports = [] {
    int n = 0;
    for (const std::string& line : platform::recentLogLines())
      if (line.find("Field is not a number") != std::string::npos && line.find("continues") != std::string::npos) ++n;
    return n;
  };
  const int before = reports();
  // Call and loop stand on one line, so the three reads come from one place and add a single
  // report. The read below is a separate place and adds its own.
  for (int frame = 0; frame < 3; ++frame) t.amount("continues");  // one place, every frame
  EXPECT_EQ(reports(), before + 1);
  t.amount("continues");  // another place
  EXPECT_EQ(reports(), before + 2);
}

TEST(TrackedTable, AddingToAnAbsentFieldStartsFromZeroAndRunsTheCallbacks) {
  CTrackedTable t;
  std::vector<double> seen;
  t.onUpdate("totalBamboo", [&](const Value& v) { seen.push_back(v.number()); });
  t.add("totalBamboo", 12);
  t.add("totalBamboo", 0.5);
  EXPECT_EQ(t.get("totalBamboo"), Value(12.5));
  // The callbacks get the new total, not the amount added: 0 + 12 = 12, then 12 + 0.5 = 12.5.
  EXPECT_EQ(seen, (std::vector<double>{12, 12.5}));
}

TEST(TrackedTable, CallbacksRunInOrderOnEveryWrite) {
  CTrackedTable t;
  std::vector<std::string> calls;
  t.onUpdate("gamesPlayed", [&](const Value& v) { calls.push_back("first " + std::to_string(int(v.number()))); });
  t.onUpdate("gamesPlayed", [&](const Value& v) { calls.push_back("second " + std::to_string(int(v.number()))); });
  t.onUpdate("other", [&](const Value&) { calls.push_back("other"); });
  t.set("gamesPlayed", 4);
  t.set("gamesPlayed", 4);
  // Writing the same 4 again runs both callbacks again, in the order they were registered, and the
  // one for "other" stays silent.
  EXPECT_EQ(calls, (std::vector<std::string>{"first 4", "second 4", "first 4", "second 4"}));
}

TEST(TrackedTable, CallbacksSeeTheValueStoredAndMayRegisterMore) {
  CTrackedTable t;
  std::vector<double> seen;
  // Registering from inside a callback extends the list of callbacks while it is being run, so the
  // run has to cope with that and leave the newcomer out.
  t.onUpdate("x", [&](const Value& v) {
    seen.push_back(t.amount("x"));
    seen.push_back(v.number());
    t.onUpdate("x", [&](const Value& later) { seen.push_back(-later.number()); });
  });
  t.set("x", 1);  // the callback added now runs from the next write
  t.set("x", 2);
  // The first write gives 1, 1: the stored value is already in place when the callback runs. The
  // second gives 2, 2, then -2 from the callback added during the first write. The one added
  // during the second write never runs.
  EXPECT_EQ(seen, (std::vector<double>{1, 1, 2, 2, -2}));
}

TEST(TrackedTable, NestedTablesArePlain) {
  TablePtr data = newTable();
  TablePtr heroes = newTable();
  heroes->append(false);
  heroes->append(true);
  data->set("heroLocked", heroes);
  CTrackedTable t = frame::track(data);
  int calls = 0;
  t.onUpdate("heroLocked", [&](const Value&) { ++calls; });
  // Only writes through the tracked table itself run callbacks. This one goes straight to the
  // inner table, so a change that must be noticed has to be made by setting "heroLocked" again.
  t.table("heroLocked")->set(2, false);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(data->get("heroLocked").table()->get(2), Value(false));
  // Reading 0 for absent fields stops at the outer table too: the inner one gives nil.
  EXPECT_TRUE(t.table("heroLocked")->get(3).isNil());
}

// The callbacks belong to each tracked table, while the data belongs to the table both were made
// from. A write through second is therefore seen by first but doesn't run its callback.
TEST(TrackedTable, SharesItsDataButNotItsCallbacks) {
  TablePtr data = newTable();
  CTrackedTable first = frame::track(data);
  int calls = 0;
  first.onUpdate("gas", [&](const Value&) { ++calls; });
  CTrackedTable second = frame::track(data);
  second.set("gas", 3);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(first.amount("gas"), 3);
  EXPECT_EQ(first.getTable(), data);
}

TEST(TrackedTable, ItsOwnOperationNamesNeverReachTheData) {
  CTrackedTable t;
  // Operation names can't be used as field names: such a write is dropped, and the data stays
  // empty.
  t.set("onUpdate", 1);
  t.set("getTable", 1);
  EXPECT_TRUE(t.getTable()->empty());
}

}  // namespace
