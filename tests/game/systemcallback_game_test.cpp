// The platform's events reaching the real game booted headless: switching away from a run
// pauses it, and going to the background with tanks still filling schedules the notification
// through the platform.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "booted_fixture.h"
#include "frame/table.h"
#include "platform/Log.h"
#include "state/savedgame.h"
#include "state/storedtime.h"

namespace {

class PlatformEventsInGame : public game_test::BootedGame {
 protected:
  // The event only waits in the platform's queue until a frame runs, so one frame is run here
  // before the caller looks at the state.
  void route(platform::Event::Kind kind) {
    platform::Event e;
    e.kind = kind;
    platform_->pushEvent(e);
    frames(1);
  }
  static std::string state() { return state::gamestate().get("state").text(); }
};

TEST_F(PlatformEventsInGame, SwitchingAwayDuringARunPausesItAndComingBackLeavesItPaused) {
  start();
  state::setState(state::GameState::flight);
  route(platform::Event::Kind::FocusLost);
  EXPECT_EQ(state(), "paused");
  route(platform::Event::Kind::FocusGained);
  EXPECT_EQ(state(), "paused");
}

// The counterpart of the test above: only a run is paused, so losing the focus in the menu must
// not leave a paused state behind.
TEST_F(PlatformEventsInGame, SwitchingAwayInTheMenuChangesNothing) {
  start();
  route(platform::Event::Kind::FocusLost);
  route(platform::Event::Kind::FocusGained);
  EXPECT_EQ(state(), "menu");
}

TEST_F(PlatformEventsInGame, GoingToTheBackgroundWithTanksFillingSchedulesTheNotification) {
  start();
  frame::CTrackedTable& saved = state::savedgame();
  // Two more than the present gas leaves the tanks short of full, and a last change stamped now
  // means that hardly any of the 600 seconds has passed. Without this there would be nothing left
  // to announce.
  saved.set("gasMaxFill", controller()->getGas() + 2.0);
  saved.set("gasReloadSeconds", 600.0);
  saved.set("lastGasChange", state::storedTimestamp(platform_->wallTimestamp()));
  ASSERT_GT(controller()->timeUntilFull(), 1.0);
  route(platform::Event::Kind::FocusLost);
  // The headless platform's notification shows up as a log line. Only its start is compared; what
  // follows the last tab is left open.
  const auto& lines = platform::recentLogLines();
  const std::string prefix =
      "Notification scheduled\tYour gas tanks are full!\tGo fly\tdata/sounds/fx_tobbin_ohyeah_ducked.caf\t";
  EXPECT_NE(std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }),
            lines.end());
}

}  // namespace
