/*
 * Checks the script language on plain text and JSON, with no game booted. A script goes through
 * parse, which yields either commands, each with its name, arguments and line, or a message that
 * starts with the line of the first error. Two later steps are tested on their own: lookup and
 * compare, which judge an expect command against a dump, and coordinate, which turns an edge-based
 * word into a number once the screen's limits are known. Most tests are tables of cases, so a new
 * rule usually means a new row.
 */
#include <gtest/gtest.h>

#include "app/script.h"

namespace {

using frame::script::parse;

TEST(ScriptParse, AcceptsEveryCommandAndSkipsComments) {
  const auto r = parse(
      "# boot to the menu\n"
      "frames 3\n"
      "seconds 0.5   # half a second\n"
      "touch began 2 -100 250.5\n"
      "tap 0 0\n"
      "key down joystick a\n"
      "press q\n"
      "controller connect\n"
      "event memory warning\n"
      "screenshot out.png\n"
      "dump out.json\n"
      "expect gamestate.state == menu\n"
      "debugdraw on\n"
      "\n"
      "quit\n");
  ASSERT_EQ(r.error, "");
  // Fifteen lines give thirteen commands, as the comment line and the blank one yield none. The
  // ASSERT keeps the indexing below from running past a shorter list.
  ASSERT_EQ(r.commands.size(), 13u);
  EXPECT_EQ(r.commands[0].name, "frames");
  EXPECT_EQ(r.commands[0].line, 2);
  // Only the first word is split off; the rest stays one argument, because input names such as
  // "joystick a" contain a space.
  EXPECT_EQ(r.commands[4].args, (std::vector<std::string>{"down", "joystick a"}));
  EXPECT_EQ(r.commands[7].args, (std::vector<std::string>{"memory warning"}));
  EXPECT_EQ(r.commands[10].args, (std::vector<std::string>{"gamestate.state", "==", "menu"}));
}

// The virtual pads' commands: a verb alone (connect, unknown) or with what follows it.
TEST(ScriptParse, PadCommandsTakeAVerbAndWhatFollows) {
  // There are always two arguments: a verb on its own gets an empty second one, and everything
  // after the verb stays a single string, as "0 -1" does for stick.
  const struct {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"pad connect", {"connect", ""}},
      {"pad unknown", {"unknown", ""}},
      {"pad press joystick a", {"press", "joystick a"}},
      {"pad raw h0.1", {"raw", "h0.1"}},
      {"pad stick 0 -1", {"stick", "0 -1"}},
  };
  for (const auto& c : cases) {
    const auto r = parse(std::string(c.line) + "\n");
    ASSERT_EQ(r.error, "") << c.line;
    ASSERT_EQ(r.commands.size(), 1u) << c.line;
    EXPECT_EQ(r.commands[0].args, c.args) << c.line;
  }
}

TEST(ScriptParse, ReportsTheLineOfTheFirstError) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"frames 1\nfly 3\n", "line 2: unknown command 'fly'"},
      {"frames x\n", "line 1: 'x' should be a whole number"},
      {"touch pressed 1 0 0\n", "line 1: 'pressed' should be began, moved or ended"},
      {"tap 1\n", "line 1: tap X Y"},
      {"expect a ~ 1\n", "line 1: '~' should be one of == != < <= > >="},
      {"quit now\n", "line 1: unexpected 'now'"},
      {"\n\n# c\ndebugdraw maybe\n", "line 4: 'maybe' should be on or off"},
      {"tap top+10 0\n", "line 1: 'top+10' should be a number, left+N or right-N"},
      {"tap 0 right-10\n", "line 1: 'right-10' should be a number, top+N or bottom-N"},
      {"touch began 1 left*2 0\n", "line 1: 'left*2' should be a number, left+N or right-N"},
      {"tap 0 bottom-\n", "line 1: 'bottom-' should be a number, top+N or bottom-N"},
      // Numbers that read but do not convert, or would never end, are refused with their line.
      {"frames 99999999999\n", "line 1: '99999999999' should be a whole number"},
      {"frames 2147483648\n", "line 1: '2147483648' should be a whole number"},
      {"touch began 99999999999999999999 0 0\n", "line 1: '99999999999999999999' should be a whole number"},
      {"frames 1\nseconds 1e400\n", "line 2: '1e400' should be a finite number"},
      {"seconds inf\n", "line 1: 'inf' should be a finite number"},
      {"seconds -inf\n", "line 1: '-inf' should be a finite number"},
      {"seconds nan\n", "line 1: 'nan' should be a finite number"},
      {"seconds 1e300\n", "line 1: '1e300' should be a finite number"},
      {"tap 1e50 0\n", "line 1: '1e50' should be a number, left+N or right-N"},
      {"tap 0 bottom-1e40\n", "line 1: 'bottom-1e40' should be a number, top+N or bottom-N"},
      {"tap left+nan 0\n", "line 1: 'left+nan' should be a number, left+N or right-N"},
      {"vehicle 6 nan nan\n", "line 1: 'nan' should be a finite number"},
      {"vehicle 6 0 inf\n", "line 1: 'inf' should be a finite number"},
      {"ground nan\n", "line 1: 'nan' should be a finite number"},
      {"ground 1e39\n", "line 1: '1e39' should be a finite number"},
      {"window 99999999999x5\n", "line 1: '99999999999x5' should be WIDTHxHEIGHT"},
      {"window 800x0\n", "line 1: '800x0' should be WIDTHxHEIGHT"},
      {"window 800x\n", "line 1: '800x' should be WIDTHxHEIGHT"},
  };
  for (const auto& c : cases) {
    const auto r = parse(c.text);
    // rfind with position 0 finds the text only at the very start, so this is a prefix test: a
    // message may go on after the expected part, for instance with more about the usage.
    EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << c.text << " gave " << r.error;
  }
  // A number word that starts with, or holds, a zero byte is no number (found by the fuzzer).
  for (const std::string& text : {std::string("frames \0\0\09u9\n", 12), std::string("seconds 1\0x\n", 12),
                                 std::string("tap 0 \0\n", 8)}) {
    // The strings were built with explicit lengths, since a plain literal would end at its first
    // zero byte and the parser would never see what follows.
    const auto r = parse(text);
    EXPECT_EQ(r.error.rfind("line 1: '", 0), 0u) << r.error;
  }
}

TEST(ScriptParse, TakesTheLargestNumbersThatConvert) {
  // The whole numbers are the two ends of a 32-bit int; 2147483648, one more, is refused in the
  // table above. The parser checks that a number converts, not that it makes sense, so a negative
  // frame count passes.
  const auto r = parse("frames 2147483647\nframes -2147483648\nseconds 1e9\ntap -1e9 bottom-1e9\nground -1e9\n");
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.commands.size(), 5u);
}

TEST(ScriptExpect, ComparesDumpValuesByPath) {
  // A path is split at dots: a name picks a member, a number an array element from 0, and # gives
  // an array's length, here 2 for log. An index past the end compares as null, a missing member is
  // unequal to 1, and ordering text against a number is false, not an error. Quotes around a
  // literal are optional.
  const nlohmann::json dump = nlohmann::json::parse(
      R"({"gamestate": {"state": "menu", "score": 3}, "states": ["menu", "flight"], "log": ["a", "b"]})");
  struct Case {
    const char* path;
    const char* op;
    const char* literal;
    bool ok;
  } cases[] = {
      {"gamestate.state", "==", "menu", true},
      {"gamestate.state", "==", "\"menu\"", true},
      {"gamestate.state", "!=", "flight", true},
      {"gamestate.score", ">=", "3", true},
      {"gamestate.score", "<", "3", false},
      {"states.1", "==", "flight", true},
      {"states.2", "==", "null", true},
      {"states.2", "==", "flight", false},
      {"log.#", "==", "2", true},
      {"gamestate.missing", "!=", "1", true},
      {"gamestate.state", ">", "1", false},
  };
  for (const auto& c : cases) {
    nlohmann::json scratch;
    std::string why;
    EXPECT_EQ(frame::script::compare(frame::script::lookup(dump, c.path, scratch), c.op, c.literal, why), c.ok)
        << c.path << " " << c.op << " " << c.literal;
  }
}

// Taps measured from the screen's edges land at the same control on every screen shape.
TEST(ScriptCoordinates, NumbersOrOffsetsFromAnEdge) {
  ASSERT_EQ(parse("tap right-116 bottom-100\ntouch began 1 left+16.5 top\ntap -3 4\n").error, "");
  // Across the screen runs from -512 to 512, down (a 9:16 phone) from -910 to 910.
  const struct {
    // An edge word starts from low or high and adds its signed offset: right-116 is 512 - 116 =
    // 396, and right+-16 is 512 - 16 = 496. A bare number is taken as it is, whatever the limits.
    const char* word;
    float low, high, value;
  } cases[] = {
      {"12.5", -512.0f, 512.0f, 12.5f},       {"-40", -910.0f, 910.0f, -40.0f},
      {"left", -512.0f, 512.0f, -512.0f},     {"left+16", -512.0f, 512.0f, -496.0f},
      {"right-116", -512.0f, 512.0f, 396.0f}, {"right+-16", -512.0f, 512.0f, 496.0f},
      {"top+200", -910.0f, 910.0f, -710.0f},  {"bottom-100", -910.0f, 910.0f, 810.0f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(frame::script::coordinate(c.word, c.low, c.high), c.value) << c.word;
}

}  // namespace
