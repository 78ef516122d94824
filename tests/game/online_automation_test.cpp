// The automation commands of the online services and what the dump shows of them: a script
// answers the waiting dialog and closes the house advert, and reads the pacing, the last advert
// and the board; either command fails, with its line, when there is nothing to answer or close.

#include <gtest/gtest.h>

#include "app/dump.h"
#include "app/script.h"
#include "app/scriptrunner.h"
#include "online_fixture.h"
#include "services/adverts.h"
#include "services/houseadvert.h"
#include "services/leaderboard.h"
#include "services/rating.h"

namespace {

class Automation : public online_test::OnlineGame {
 protected:
  // Runs the script to its end: "" when it finished, else its failure.
  std::string play(const std::string& text) {
    const frame::script::ParseResult parsed = frame::script::parse(text);
    EXPECT_EQ(parsed.error, "");
    frame::script::ScriptRunner runner(*engine_, parsed.commands, [] { return frame::buildDump(); },
                                       [](const std::string&) {});
    for (int i = 0; i < 2000; ++i) {
      const auto status = runner.beforeFrame();
      if (status == frame::script::ScriptRunner::Status::Finished) return "";
      if (status == frame::script::ScriptRunner::Status::Failed) return runner.failure();
      frames(1);
    }
    return "did not end";
  }
};

TEST_F(Automation, AScriptAnswersTheDialogClosesTheAdvertAndReadsTheServices) {
  startAtMenuFresh({"Android"});
  services::showRatingDialog();
  ASSERT_TRUE(services::showInterstitial("menu"));
  services::submitScore(1, 9, {"Plane", "Tobbin"});
  EXPECT_EQ(play("expect services.dialog.title == \"Enjoying Aerobolt Tobbin?\"\n"
                 "expect services.dialog.buttons.2 == \"Remind me later\"\n"
                 "dialog 2\n"
                 "expect services.dialog == null\n"
                 "expect services.advert.house.showing == true\n"
                 "expect services.advert.house.craft == 2\n"
                 "seconds 2\n"
                 "advert close\n"
                 "expect services.advert.house.showing == false\n"
                 "expect services.advert.pacing.minAdInterval == 100\n"
                 "expect services.advert.pacing.lastAdAt_menu > 0\n"
                 "expect services.board.boards.1.identifier == CgkIp4TxsoAXEAIQAQ\n"
                 "expect services.board.boards.1.best.0.score == 9\n"
                 "expect services.board.boards.1.submitted == 1\n"),
            "");
  EXPECT_EQ(logged("REMIND"), 1) << "the scripted answer reached the game";
}

TEST_F(Automation, TheLastAdvertShownIsDumped) {
  startAtMenuFresh();
  state::savedgame().set("lastAdAt_menu", platform_->secondsSince2000() - 400);
  services::showAd("menu", 320);
  EXPECT_EQ(play("expect services.advert.last.place == menu\nexpect services.advert.last.shown == true\n"), "");
}

TEST_F(Automation, NothingToAnswerOrCloseFailsTheScriptAtItsLine) {
  startAtMenuFresh();
  EXPECT_EQ(play("frames 1\ndialog 0\n"), "script line 2: no dialog waits with a button 0");
  ASSERT_TRUE(services::showInterstitial("menu"));
  EXPECT_EQ(play("advert close\n"), "script line 1: no house advert can be closed now") << "not before 2 s";
  EXPECT_EQ(play("seconds 2\nadvert open\n"), "script line 2: advert takes close");
}

}  // namespace
