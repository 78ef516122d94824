// The leaderboard: every run's score reaches board 1 a second after the panel, with its craft,
// hero and date; the menu's leaderboards button opens the board screen over the menu, which its
// back button, Escape or B close; board 1 maps to each device kind's identifier, and to the
// number 1 where there is none.

#include <gtest/gtest.h>

#include "frame/GUIButton.h"
#include "engine/scene/SceneObject.h"
#include "frame/Screen.h"
#include "online_fixture.h"
#include "services/boardscreen.h"
#include "services/leaderboard.h"
#include "state/savedgame.h"

namespace {

using services::boardScreen;

// Scores go in through played runs or straight through the service; the tests read them back from
// the platform's game service, and the screen's state from boardScreen().
class Leaderboard : public online_test::OnlineGame {
 protected:
  // Plays one run to its panel with the score written by hand, then returns to the menu. The score
  // is not submitted yet at that point: callers let a second pass afterwards, so the submission
  // has to survive the clean-up.
  void runScoring(double score, int craft = 1) {
    startRun(craft);
    state::gamestate().set("score", score);
    endRunToPanel();
    controller()->cleanUp();
    controller()->setupGame();
  }
  platform::Board board(const std::string& id) { return platform_->gameService().board(id, 10); }
  // Taps the middle of the button's rectangle as it stands now, so the test does not depend on
  // fixed coordinates.
  void tapLeaderboardsButton() {
    frame::CGUIButton* button = frame::core::root()->find("leaderboards")->get<frame::CGUIButton>();
    const engine::GuiRect r = button->rect();
    tap({r.x + r.width / 2, r.y + r.height / 2});
  }
};

TEST_F(Leaderboard, EveryRunsScoreReachesBoard1ASecondAfterThePanel) {
  startOnline({"iPad"});
  const std::string id = services::leaderboardIds().at(1);
  EXPECT_EQ(id, "com.aerobolt.tobbin.bestscore");
  startRun(1);
  state::gamestate().set("score", 7);
  endRunToPanel();
  EXPECT_EQ(board(id).submitted, 0) << "not yet: a second after the panel";
  seconds(1.0);
  // An ASSERT, because front() on an empty list is undefined.
  ASSERT_EQ(board(id).submitted, 1);
  const platform::ScoreRecord first = board(id).best.front();
  EXPECT_EQ(first.score, 7);
  EXPECT_EQ(first.details.hero, "Tobbin");
  EXPECT_FALSE(first.details.craft.empty());
  EXPECT_GT(first.time, 1700000000) << "the wall clock's date";
  controller()->cleanUp();
  controller()->setupGame();
  runScoring(3);
  seconds(1.0);
  runScoring(12);
  seconds(1.0);
  const platform::Board b = board(id);
  ASSERT_EQ(b.submitted, 3);
  EXPECT_EQ(b.best[0].score, 12);
  EXPECT_EQ(b.best[1].score, 7);
  EXPECT_EQ(b.best[2].score, 3);
  // The scores came in as 7, 3, 12 and are listed as 12, 7, 3. The latest one leads, and places
  // count from 1.
  EXPECT_EQ(b.lastPlace, 1);
  EXPECT_EQ(logged("Leaderboard submit\t1\tcom.aerobolt.tobbin.bestscore"), 3);
}

TEST_F(Leaderboard, TheMenuButtonOpensTheBoardWhichBackEscapeAndBClose) {
  startAtMenuFresh();
  const char* closers[] = {"back", "escape", "joystick b"};
  for (const char* closer : closers) {
    seconds(0.5);  // two taps at one place within 0.3 s would be a double click
    tapLeaderboardsButton();
    ASSERT_TRUE(boardScreen().showing()) << closer;
    EXPECT_EQ(boardScreen().identifier(), services::leaderboardIds().at(1));
    // The menu's buttons are checked one frame after the board opens, and again one frame after it
    // closes.
    frames(1);
    for (frame::CGUIButton* button : frame::getButtons()) EXPECT_FALSE(button->active) << "held under the board";
    // Wrapped in a std::string because comparing two char pointers would compare addresses, not
    // letters.
    if (std::string(closer) == "back") {
      // The back button's place follows from the screen's left edge and max.y, so it is computed
      // here and not written down.
      const engine::GuiRect r = services::BoardScreen::backButtonRect(frame::Screen.min.x, frame::Screen.max.y);
      tap({r.x + r.width / 2, r.y + r.height / 2});
    } else {
      press(closer);
    }
    EXPECT_FALSE(boardScreen().showing()) << closer;
    frames(1);
    for (frame::CGUIButton* button : frame::getButtons()) EXPECT_TRUE(button->active) << closer;
    // Escape and B must be used up by the board; the menu beneath must not act on the same press.
    EXPECT_EQ(state(), "menu") << closer << " closed only the board";
  }
}

// The map is keyed by board number and holds board 1 alone. Where a device kind has no identifier
// of its own, the number itself as text, "1", takes its place.
TEST_F(Leaderboard, EachDeviceKindHasItsIdentifierAndOthersUseTheNumber1) {
  const struct {
    const char* device;
    const char* id;
  } kinds[] = {{"Android", "CgkIp4TxsoAXEAIQAQ"}, {"iPhone", "com.aerobolt.tobbin.bestscore"},
               {"Playbook", "1"}, {"BB10 Phone", "1"}};
  for (const auto& k : kinds) {
    startOnline({k.device});
    ASSERT_EQ(services::leaderboardIds().size(), 1u);
    EXPECT_EQ(services::leaderboardIds().at(1), k.id) << k.device;
    TearDown();
  }
  EXPECT_EQ(std::string("CgkIp4TxsoAXEAIQAQ").size(), 18u);
  startOnline({"Playbook"});
  services::submitScore(1, 42, {"Box", "Doviro"});
  EXPECT_EQ(board("1").best.at(0).score, 42) << "the platform called with the number 1";
  // Board 2 is not in the map, so both calls end without effect: nothing is shown, nothing is
  // filed under "2", and board 1 keeps its single score.
  services::submitScore(2, 5, {});
  services::showLeaderboard(2);
  EXPECT_FALSE(boardScreen().showing()) << "a board without an identifier does nothing";
  EXPECT_EQ(board("2").submitted, 0);
  EXPECT_EQ(board("1").submitted, 1);
}

}  // namespace
