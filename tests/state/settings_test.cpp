// The app's settings in three layers: the data file's defaults, an install's own file in the save
// directory and the launch's --setting; a name the defaults lack or a value that is not a text is
// left out, and an install file that does not read is skipped.

#include <gtest/gtest.h>

#include "state/settings.h"

namespace {

const char* const kDefaults = R"({"abConfigUrlIos": "", "leaderboardIdIos": "com.game.board", "reviewPage": "https://a"})";

TEST(Settings, LaterLayersOverrideEarlierOnesNameByName) {
  const std::string install = R"({"abConfigUrlIos": "https://install/ab", "reviewPage": "https://install/review"})";
  const auto merged = state::mergeSettings(kDefaults, &install, {{"abConfigUrlIos", "http://127.0.0.1:9/ab"}});
  EXPECT_EQ(merged.at("abConfigUrlIos"), "http://127.0.0.1:9/ab") << "the launch wins";
  EXPECT_EQ(merged.at("reviewPage"), "https://install/review") << "then the install";
  EXPECT_EQ(merged.at("leaderboardIdIos"), "com.game.board") << "then the defaults";
  const auto plain = state::mergeSettings(kDefaults, nullptr, {});
  EXPECT_EQ(plain.at("abConfigUrlIos"), "") << "unset by default: nothing is fetched";
}

TEST(Settings, UnknownNamesWrongValuesAndUnreadableFilesAreLeftOut) {
  const struct {
    std::string install;
    std::map<std::string, std::string> launch;
  } cases[] = {
      {R"({"abConfigUrlIOS": "typo", "reviewPage": 5})", {}},
      {"not json at all", {}},
      {"[1, 2]", {{"leaderboardIdAndroid", "unknown here"}}},
  };
  for (const auto& c : cases) {
    const auto merged = state::mergeSettings(kDefaults, &c.install, c.launch);
    EXPECT_EQ(merged.size(), 3u) << c.install;
    EXPECT_EQ(merged.at("reviewPage"), "https://a") << c.install;
    EXPECT_FALSE(merged.contains("abConfigUrlIOS"));
  }
  EXPECT_TRUE(state::mergeSettings("broken", nullptr, {}).empty());
}

TEST(Settings, ALaunchSettingIsNameEqualsValue) {
  state::clearLaunchSettings();
  EXPECT_TRUE(state::parseLaunchSetting("abConfigUrlIos=http://127.0.0.1:8/x?a=b"));
  EXPECT_TRUE(state::parseLaunchSetting("reviewPage="));
  EXPECT_FALSE(state::parseLaunchSetting("=value"));
  EXPECT_FALSE(state::parseLaunchSetting("novalue"));
  state::clearLaunchSettings();
}

}  // namespace
