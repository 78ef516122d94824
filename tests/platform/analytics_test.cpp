// The desktop's analytics sink: one JSON line per event, and the file rotated at its limit.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/FileAnalytics.h"
#include "temp_dir.h"

namespace {

// Sends events through a file sink with a fixed clock and reads the result back as one JSON value
// per line. The parser throws on a malformed line, so reading also proves that lines are whole,
// and a file that is absent gives an empty list.
std::vector<nlohmann::json> lines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST(FileAnalytics, WritesOneLinePerEventWithItsParameters) {
  platform_test::TempDir dir;
  platform::FileAnalytics sink(dir.path() / "analytics.jsonl", [] { return 1704067200.5; });
  sink.send("Buy Gems", {{"id", "gems_large"}});
  sink.send("Buy canceled", {});
  // The line feed and quotes must be escaped to stay on one line, and the byte 0xff is not valid
  // UTF-8. The five bytes before it are compared, which leaves open what stands in its place.
  sink.send("Odd", {{"text", std::string("a\n\"b\"\xff")}});
  const std::vector<nlohmann::json> got = lines(dir.path() / "analytics.jsonl");
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0]["event"], "Buy Gems");
  EXPECT_EQ(got[0]["params"]["id"], "gems_large");
  EXPECT_EQ(got[0]["time"], 1704067200.5);
  EXPECT_TRUE(got[1]["params"].empty());
  EXPECT_EQ(got[2]["params"]["text"].get<std::string>().substr(0, 5), "a\n\"b\"");
}

TEST(FileAnalytics, RotatesAtItsLimitKeepingOneOlderFile) {
  platform_test::TempDir dir;
  const std::filesystem::path file = dir.path() / "analytics.jsonl";
  // One more byte for the line feed; the time 0.0 matches the sink's clock, so the lengths agree.
  const std::size_t lineSize = platform::FileAnalytics::line("Event", {}, 0.0).size() + 1;
  platform::FileAnalytics sink(file, [] { return 0.0; }, 10 * lineSize);
  for (int i = 0; i < 25; ++i) sink.send("Event", {});
  std::filesystem::path older = file;
  older += ".1";
  EXPECT_EQ(lines(older).size(), 10u);
  EXPECT_EQ(lines(file).size(), 5u) << "25 events: two full files, the first of them gone";
  EXPECT_LE(std::filesystem::file_size(file), 10 * lineSize);
}

}  // namespace
