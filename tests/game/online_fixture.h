#pragma once
// The booted game with its online services fresh for each test: the launch's settings given
// (the experiment address of a local server, say), the advert gate, the house advert and the
// board screen forgotten, and a look into the log.

#include <map>
#include <string>

#include "platform/Log.h"
#include "run_fixture.h"
#include "services/adverts.h"
#include "services/boardscreen.h"
#include "state/settings.h"

namespace online_test {

class OnlineGame : public run_test::RunGame {
 protected:
  void startOnline(const game_test::Boot& boot = {}, const std::map<std::string, std::string>& settings = {}) {
    state::clearLaunchSettings();
    for (const auto& [name, value] : settings) state::setLaunchSetting(name, value);
    services::resetAdverts();
    services::boardScreen().close();
    markLog();
    start(boot);
  }

  // Boots with the default settings and lets the menu's fade-in end.
  void startAtMenuFresh(const game_test::Boot& boot = {}) {
    startOnline(boot);
    seconds(1.6);
    ASSERT_EQ(state(), "menu");
  }
  static std::string state() { return state::gamestate().get("state").text(); }

  void TearDown() override {
    RunGame::TearDown();
    state::clearLaunchSettings();
    services::resetAdverts();
    services::boardScreen().close();
  }

  // How many of the log lines since the last mark (startOnline sets one) contain part.
  static int logged(const std::string& part) { return loggedSinceMark(part); }
  static void markLog() { platform::logLine("---- test mark ----"); }
  static int loggedSinceMark(const std::string& part) {
    const auto& lines = platform::recentLogLines();
    int n = 0;
    for (auto it = lines.rbegin(); it != lines.rend() && *it != "---- test mark ----"; ++it)
      if (it->find(part) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace online_test
