// The stored text form of tables: the exact text the writer gives, what the reader takes back,
// and what it refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "frame/table.h"
#include "frame/tablecompare.h"
#include "frame/tabletext.h"

namespace {

using frame::newTable;
using frame::stringToTable;
using frame::TablePtr;
using frame::tableToString;
using frame::Value;

// Appending puts the values under the keys 1, 2, 3 and so on in argument order, so list({false,
// true}) holds false at 1 and true at 2.
TablePtr list(std::initializer_list<Value> values) {
  TablePtr t = newTable();
  for (const Value& v : values) t->append(v);
  return t;
}

// Reads text that must read.
Value readBack(const std::string& text) {
  const frame::TableReadResult read = stringToTable(text);
  // ASSERT_TRUE can't be used in a function that returns a value, so a failed read is only
  // recorded here and the caller goes on with a nil value. That is why several tests check the
  // table pointer with ASSERT_TRUE before following it.
  EXPECT_TRUE(read.ok()) << read.error << "\n" << text;
  return read.value;
}

TEST(TableText, WritesTheSavedGameOfTwoEntriesByteForByte) {
  TablePtr saved = newTable();
  saved->set("saveVersion", 3);
  saved->set("heroLocked", list({false, true}));
  // The __so block comes first even though no table is shared here, with an empty line inside it
  // and a space after its closing brace. A table met only once is written inline, one tab deeper
  // for each level.
  EXPECT_EQ(tableToString(Value(saved)),
            "local __so = {\n"
            "\n"
            "} \n"
            "local obj1 = {\n"
            "\t[\"saveVersion\"] = 3;\n"
            "\t[\"heroLocked\"] = {\n"
            "\t\t[1] = false;\n"
            "\t\t[2] = true;\n"
            "\t};\n"
            "}\n"
            "return obj1\n");
}

// The __so block depends on the values: one table, even an empty one, brings it in, while plain
// values go without it.
TEST(TableText, WritesEdgeShapes) {
  struct Case {
    const char* name;
    std::vector<Value> values;
    std::string text;
  };
  // The component pointer holds a made-up address, not an object, so the writer has to settle on
  // nil from the kind of the value alone and never look through the pointer.
  const Case cases[] = {
      {"empty table", {Value(newTable())}, "local __so = {\n\n} \nlocal obj1 = {\n}\nreturn obj1\n"},
      {"no value at all", {}, "return\n"},
      {"plain values need no block", {Value(3), Value("a")}, "local obj1 = 3\nlocal obj2 = \"a\"\nreturn obj1 ,obj2\n"},
      {"nil and objects write nil", {Value(), Value(reinterpret_cast<engine::Component*>(8))},
       "local obj1 = nil\nlocal obj2 = nil\nreturn obj1 ,obj2\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(tableToString(c.values), c.text) << c.name;
}

TEST(TableText, WritesNumbersWithFourteenDigits) {
  struct Case {
    double number;
    const char* text;
  };
  // Fourteen significant digits are kept: 1.0 / 3.0 becomes 0 followed by fourteen threes, and the
  // fifteen digits of 123456789012345 lose their last one. The exponent form starts once the
  // exponent reaches 14 or falls below -4, hence 1e+15 and 1e-05. The text for infinity is the
  // largest double cut to fourteen digits; the cut rounds it down, so it still reads back as a
  // finite number.
  const Case cases[] = {
      {3, "3"},
      {0.5, "0.5"},
      {1e15, "1e+15"},
      {-2.25, "-2.25"},
      {1.0 / 3.0, "0.33333333333333"},
      {123456789012345.0, "1.2345678901234e+14"},
      {1e-5, "1e-05"},
      {-0.0, "-0"},
      // Not readable as such: mended so that a stored saved game always reads back.
      {std::numeric_limits<double>::infinity(), "1.7976931348623e+308"},
      {-std::numeric_limits<double>::infinity(), "-1.7976931348623e+308"},
      {std::numeric_limits<double>::quiet_NaN(), "0"},
  };
  for (const Case& c : cases) {
    const std::string text = tableToString(Value(c.number));
    EXPECT_EQ(text, std::string("local obj1 = ") + c.text + "\nreturn obj1\n") << c.number;
    const Value back = readBack(text);
    // Equality with c.number isn't asked for, since 1.0 / 3.0 loses digits in the text and the
    // infinities and NaN are replaced.
    EXPECT_TRUE(back.isNumber() && std::isfinite(back.number())) << c.number;
  }
}

TEST(TableText, EscapesTextsAndReadsThemBack) {
  struct Case {
    std::string text;
    std::string written;
  };
  // A line feed is written as a backslash followed by a real line feed, while a tab and the byte
  // 0xff go through unchanged. Texts holding a zero byte need an explicit length, 4 + 1 + 4 = 9
  // for the first, or std::string would stop at the zero. The zero byte is written with all three
  // digits, so that in \0001 the 1 stays a character of its own.
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"two\nlines", "\"two\\\nlines\""},
      {"cr\r", "\"cr\\r\""},
      {std::string("zero\0byte", 9), "\"zero\\000byte\""},
      {std::string("\0" "1", 2), "\"\\0001\""},
      {"tab\tand \xff bytes", "\"tab\tand \xff bytes\""},
  };
  for (const Case& c : cases) {
    const std::string text = tableToString(Value(c.text));
    EXPECT_EQ(text, "local obj1 = " + c.written + "\nreturn obj1\n");
    EXPECT_EQ(readBack(text).text(), c.text);
  }
}

TEST(TableText, ReadsEveryEscape) {
  // Number escapes are decimal and take at most three digits: \65 is A, \066 is B, and \0677 is
  // \067, which is C, followed by a plain 7.
  const std::string text = "local obj1 = \"\\a\\b\\f\\n\\r\\t\\v\\\\\\\"\\'\\\n\\65\\066\\0677\"\nreturn obj1";
  EXPECT_EQ(readBack(text).text(), std::string("\a\b\f\n\r\t\v\\\"'\nAB") + "C7");
}

TEST(TableText, RoundTripsEveryKindOfValue) {
  TablePtr inner = list({1, "two", true});
  // The keys cover a list from 1, a number beyond a gap, a fraction and texts. The numbers all fit
  // in fourteen digits, so an exact comparison after reading is fair.
  TablePtr t = newTable();
  t->set(1, 0.25);
  t->set(2, -7);
  t->set(10, "ten");
  t->set(1.5, false);
  t->set("name", "Tobbin");
  t->set("inner", inner);
  t->set("empty", newTable());
  t->set("huge", 1e300);
  const Value back = readBack(tableToString(Value(t)));
  // Value's own == takes two tables as equal only when they are the same object, which a table
  // read back never is, so sameValue does the comparison.
  EXPECT_TRUE(frame::sameValue(Value(t), back));
  // Walking order is fixed, so writing again gives the same text.
  EXPECT_EQ(tableToString(back), tableToString(Value(t)));
}

// A table reached twice gets a slot in __so. It is declared empty, filled by assignments, and only
// then named by obj1.
TEST(TableText, SharedTablesAreDeclaredOnceAndReadBackShared) {
  TablePtr shared = list({"x"});
  TablePtr t = newTable();
  t->set("a", shared);
  t->set("b", shared);
  const std::string text = tableToString(Value(t));
  EXPECT_EQ(text,
            "local __so = {\n"
            "{};\n"
            "} \n"
            "__so[1][1] = \"x\";\n"
            "local obj1 = {\n"
            "\t[\"a\"] = __so[1];\n"
            "\t[\"b\"] = __so[1];\n"
            "}\n"
            "return obj1\n");
  const TablePtr back = readBack(text).table();
  ASSERT_TRUE(back);
  // This compares pointers, not contents: two equal copies would fail.
  EXPECT_EQ(back->get("a").table(), back->get("b").table());
  EXPECT_EQ(back->get("a").table()->get(1).text(), "x");
}

// The outer table is reached both as the value written and from its own field, so it gets a slot
// too and obj1 is just another name for it. Declaring the slot empty first is what lets the
// assignment that fills it name the table itself.
TEST(TableText, SelfHoldingTablesReadBackAsOneTable) {
  TablePtr t = newTable();
  t->set("me", t);
  t->set("n", 1);
  const std::string text = tableToString(Value(t));
  EXPECT_EQ(text,
            "local __so = {\n"
            "{};\n"
            "} \n"
            "__so[1][\"me\"] = __so[1];\n"
            "__so[1][\"n\"] = 1;\n"
            "local obj1 = __so[1]\n"
            "return obj1\n");
  const TablePtr back = readBack(text).table();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->get("me").table(), back);
  EXPECT_EQ(back->get("n").number(), 1);
}

TEST(TableText, CyclesThroughSeveralTablesSurviveAnyAssignmentOrder) {
  // The second table is filled first: the reader must still hold both from obj1.
  const std::string text =
      "local __so = {\n{};{};\n} \n"
      "__so[2][1] = __so[1];\n"
      "__so[1][1] = __so[2];\n"
      "__so[1][2] = {\n\t[1] = __so[1];\n};\n"
      "local obj1 = __so[1]\nreturn obj1\n";
  // a is slot 1 and b is slot 2. Each holds the other at key 1, and a also holds an inline table
  // at key 2.
  const TablePtr a = readBack(text).table();
  ASSERT_TRUE(a);
  const TablePtr b = a->get(1).table();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->get(1).table(), a);
  // The inline table has no slot of its own but still belongs to the cycle, as it points back to
  // a.
  EXPECT_EQ(a->get(2).table()->get(1).table(), a);
}

// A table passed twice as a value counts as shared, even though no other table holds it.
TEST(TableText, SeveralValuesShareTheirTables) {
  TablePtr shared = list({5});
  const std::string text = tableToString({Value(shared), Value(shared), Value(2)});
  EXPECT_EQ(text, "local __so = {\n{};\n} \n__so[1][1] = 5;\nlocal obj1 = __so[1]\nlocal obj2 = __so[1]\n"
                  "local obj3 = 2\nreturn obj1 ,obj2 ,obj3\n");
  // The text returns three values but the read result carries one. Here it is the table behind
  // obj1 and obj2, not the 2 of obj3.
  EXPECT_EQ(readBack(text).table()->get(1).number(), 5);
}

TEST(TableText, ReaderTakesWhiteSpaceCommentsAndNil) {
  const std::string text =
      "  local\t__so=\r\n{ {} ; }\n__so[1][\"k\"]=nil --[[ an object ]] ;"
      "local obj1={[\"a\"]=nil --[[gone]];[\"b\"]=-1.5e2;[3]=__so[1];}return obj1";
  const TablePtr t = readBack(text).table();
  ASSERT_TRUE(t);
  // A nil entry is accepted but stores nothing, so only "b" and 3 count towards the size of 2
  // below. In the same way the nil written to "k" leaves the shared table empty.
  EXPECT_FALSE(t->has("a"));
  EXPECT_EQ(t->get("b").number(), -150);
  EXPECT_TRUE(t->get(3).table()->empty());
  EXPECT_EQ(t->size(), 2u);
}

TEST(TableText, ReaderRefusesWhatTheWriterNeverWrites) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;  // where it failed and what it met
  };
  // Lines and columns count from 1, and a tab is one column: in the cut inside obj1 the tab, the
  // bracket and the quote put the failure at column 3. An unfinished text, number or comment is
  // reported where it starts. An unknown escape is reported at its backslash, column 15, but one
  // that is too large only after its three digits, column 19.
  const Case cases[] = {
      {"empty text", "", "line 1, column 1: expected 'return', found the end of the text"},
      {"cut inside obj1", "local __so = {\n\n} \nlocal obj1 = {\n\t[\"saveVersion\"] = 3;\n\t[\"hero",
       "line 6, column 3: unfinished text"},
      {"cut after an entry", "local obj1 = {\n\t[1] = 3;\n", "line 3, column 1: expected '[', found the end of the text"},
      {"no return", "local obj1 = 3\n", "line 2, column 1: expected 'return', found the end of the text"},
      {"code after return", "local obj1 = 3\nreturn obj1\nos.exit()",
       "line 3, column 1: expected the end of the text after the return line, found 'os'"},
      {"a call", "local obj1 = print(1)\nreturn obj1", "line 1, column 14: expected a value, found 'print'"},
      {"wrong binding", "local obj2 = 3\nreturn obj2", "line 1, column 7: expected 'obj1', found 'obj2'"},
      {"return of another name", "local obj1 = 3\nreturn obj2", "line 2, column 8: expected 'obj1', found 'obj2'"},
      {"undeclared shared table", "local __so = {\n{};\n} \nlocal obj1 = __so[2]\nreturn obj1",
       "line 4, column 19: shared table 2 was not declared"},
      {"shared table without block", "__so[1][1] = 2;\nreturn", "line 1, column 6: shared table 1 was not declared"},
      {"boolean key", "local obj1 = {[true] = 1;}\nreturn obj1",
       "line 1, column 16: expected a number or a text as key, found 'true'"},
      {"missing semicolon", "local obj1 = {[1] = 1}\nreturn obj1", "line 1, column 22: expected ';', found '}'"},
      {"inf", "local obj1 = inf\nreturn obj1", "line 1, column 14: expected a value, found 'inf'"},
      {"nan", "local obj1 = -nan\nreturn obj1", "line 1, column 14: unexpected '-'"},
      {"bad number", "local obj1 = 1.\nreturn obj1", "line 1, column 14: malformed number"},
      {"number run into a name", "local obj1 = 12ab\nreturn obj1", "line 1, column 14: malformed number"},
      {"raw line feed in text", "local obj1 = \"a\nb\"\nreturn obj1", "line 1, column 14: unfinished text"},
      {"unknown escape", "local obj1 = \"\\q\"\nreturn obj1", "line 1, column 15: unknown escape \\q"},
      {"escape too large", "local obj1 = \"\\256\"\nreturn obj1", "line 1, column 19: escape beyond 255"},
      {"unfinished comment", "local obj1 = 1 --[[ no end\nreturn obj1", "line 1, column 16: unfinished comment"},
      {"line comment", "-- hello\nreturn", "line 1, column 1: unexpected '-'"},
      {"single quotes", "local obj1 = 'a'\nreturn obj1", "line 1, column 14: unexpected '''"},
      {"control byte", "local obj1 = \x01\nreturn obj1", "line 1, column 14: unexpected byte 1"},
  };
  for (const Case& c : cases) {
    const frame::TableReadResult read = stringToTable(c.text);
    EXPECT_FALSE(read.ok()) << c.name;
    // A refused text gives nil, never the part of a table read before the failure.
    EXPECT_TRUE(read.value.isNil()) << c.name;
    EXPECT_EQ(read.error, c.message) << c.name;
  }
}

TEST(TableText, EveryCutOfAStoredTextFailsCleanly) {
  TablePtr t = newTable();
  // The self reference forces a __so block, and the quotes and line feed in the next field add
  // escapes, so that cuts also fall inside those.
  t->set("me", t);
  t->set("name", "a \"quoted\"\nline");
  t->set("list", list({1.5, true, list({})}));
  const std::string text = tableToString(Value(t));
  // Every proper prefix that is not the text minus its final line feed must fail, with a
  // message, and never crash or leak (the cut may fall inside a cycle of shared tables).
  for (std::size_t n = 0; n + 1 < text.size(); ++n) {
    const frame::TableReadResult read = stringToTable(std::string_view(text).substr(0, n));
    EXPECT_FALSE(read.ok()) << n;
    EXPECT_FALSE(read.error.empty()) << n;
  }
  // With a text of S bytes the loop tries the lengths 0 to S - 2. S - 1 drops only the last line
  // feed, and the text is still complete without it.
  EXPECT_TRUE(stringToTable(std::string_view(text).substr(0, text.size() - 1)).ok());
}

TEST(TableText, NumbersBeyondRangeReadAsTheirLimits) {
  struct Case {
    const char* literal;
    double value;
  };
  // Too large a number becomes infinity and too small a one becomes 0, rather than an error. The
  // last case is the smallest double above 0, which must not be taken for an underflow.
  const Case cases[] = {
      {"1e999", std::numeric_limits<double>::infinity()},
      {"-1e999", -std::numeric_limits<double>::infinity()},
      {"1e-999", 0.0},
      {"0.000001e-400", 0.0},
      {"4.9406564584125e-324", 4.9406564584125e-324},
  };
  for (const Case& c : cases) {
    const Value v = readBack(std::string("local obj1 = ") + c.literal + "\nreturn obj1");
    EXPECT_EQ(v.number(), c.value) << c.literal;
    // And it writes back as something that reads.
    EXPECT_TRUE(stringToTable(tableToString(v)).ok()) << c.literal;
  }
}

TEST(TableText, NestingIsBounded) {
  // A depth of 2 gives {[1] = {[1] = 0;};}, so depth counts the tables and not the number inside
  // them.
  auto nested = [](std::size_t depth) {
    std::string text = "local obj1 = ";
    for (std::size_t i = 0; i < depth; ++i) text += "{[1] = ";
    text += "0";
    for (std::size_t i = 0; i < depth; ++i) text += ";}";
    return text + "\nreturn obj1";
  };
  // The limit itself is still allowed; one more table is refused.
  EXPECT_TRUE(stringToTable(nested(frame::kMaxTableNesting)).ok());
  EXPECT_FALSE(stringToTable(nested(frame::kMaxTableNesting + 1)).ok());
  // At this depth the limit has to stop the reader on the way down: one that recursed for each
  // brace and checked afterwards could exhaust the stack.
  EXPECT_FALSE(stringToTable(nested(100000)).ok());

  // A chain of shared tables is as deep as it links, whatever its text looks like.
  auto chain = [](std::size_t length) {
    std::string text = "local __so = {\n";
    for (std::size_t i = 0; i < length; ++i) text += "{};";
    text += "\n} \n";
    // Each slot links to the next, so a length of 3 gives 1 to 2 and 2 to 3. The last slot stays
    // empty, because a further link would name an undeclared slot and fail for the wrong reason.
    for (std::size_t i = 1; i < length; ++i)
      text += "__so[" + std::to_string(i) + "][1] = __so[" + std::to_string(i + 1) + "];\n";
    return text + "local obj1 = __so[1]\nreturn obj1\n";
  };
  EXPECT_TRUE(stringToTable(chain(frame::kMaxTableNesting)).ok());
  const frame::TableReadResult deep = stringToTable(chain(20000));
  EXPECT_FALSE(deep.ok());
  // The message is checked so that a refusal for some other cause doesn't pass as the depth limit.
  EXPECT_NE(deep.error.find("nested more than"), std::string::npos);
}

}  // namespace
