/*
 * Checks the log by writing to it and reading the newest entry of its in-memory list of recent
 * lines, or the contents of a file it was told to write. The list belongs to the whole process, so
 * lines from one test are still there in the next; that is why tests look at the last line
 * straight after writing it, or write enough to push older ones out.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "temp_dir.h"

namespace {

// The tab is added between values whatever they end with, so "EVENT " keeps its own space in front
// of it.
TEST(Log, JoinsValuesWithTabs) {
  platform::log("EVENT ", "save");
  EXPECT_EQ(platform::recentLogLines().back(), "EVENT \tsave");
  platform::log("Scheduling notification for:", 12.5, true, 3, std::string("x"));
  EXPECT_EQ(platform::recentLogLines().back(), "Scheduling notification for:\t12.5\ttrue\t3\tx");
  platform::logLine("-- Boot: Start --");
  EXPECT_EQ(platform::recentLogLines().back(), "-- Boot: Start --");
}

TEST(Log, WritesAnyBytesWholeAsUtf8) {
  struct Case {
    // The explicit length of 12 counts 6 letters, the zero byte and 5 letters; without it the
    // string would stop at the zero.
    std::string text, logged;
  } cases[] = {
      {std::string("before\0after", 12), "before\\x00after"},  // a zero byte does not end the line
      {"\x80\xff", "\\x80\\xFF"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82"},
      {"\xc3", "\\xC3"},                  // cut inside a character
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},  // a surrogate
      {"\xc0\xaf", "\\xC0\\xAF"},          // an overlong form
      {"tab\tline\nfeed\r\x1b", "tab\tline\nfeed\\x0D\\x1B"},
  };
  for (const auto& c : cases) {
    platform::logLine(c.text);
    EXPECT_EQ(platform::recentLogLines().back(), c.logged);
  }
}

TEST(Log, KeepsOnlyTheMostRecentLines) {
  const std::size_t extra = 25;
  for (std::size_t i = 0; i < platform::recentLogCapacity + extra; ++i) platform::log("line", i);
  const auto& lines = platform::recentLogLines();
  ASSERT_EQ(lines.size(), platform::recentLogCapacity);
  EXPECT_EQ(lines.front(), "line\t" + std::to_string(extra));
  EXPECT_EQ(lines.back(), "line\t" + std::to_string(platform::recentLogCapacity + extra - 1));
}

TEST(Log, WritesEveryLineToTheOpenFile) {
  platform_test::TempDir dir;
  const auto path = dir.path() / "run.log";
  platform::logLine("before");
  ASSERT_TRUE(platform::openLogFile(path.string()));
  platform::logLine("first");
  platform::log("second", 2);
  std::ifstream early(path);
  std::stringstream seen;
  seen << early.rdbuf();
  EXPECT_EQ(seen.str(), "first\nsecond\t2\n") << "flushed at once, before the file is closed";
  // An empty path ends the writing to the file and counts as success, so "after" must not appear
  // in it.
  EXPECT_TRUE(platform::openLogFile(""));
  platform::logLine("after");
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "first\nsecond\t2\n");
  EXPECT_FALSE(platform::openLogFile((dir.path() / "missing" / "run.log").string()));
}

}  // namespace
