// The end of a run on the booted game: the statistics of a Tobbin and of a Doviro run, the
// banner, touch-down acting once, the game saved, and the game-over panel's buttons.

#include <gtest/gtest.h>

#include <algorithm>

#include "components/runrules.h"
#include "engine/gui/Gui.h"
#include "platform/Log.h"
#include "platform/MixerAudio.h"
#include "run_fixture.h"

namespace {

using run_test::RunGame;

// Each band is tried at both its ends: 0 to 5 is WellDone, so a tie with the best score counts as
// one, 6 to 10 is Amazing, 11 and up is Omg, and anything below zero is TryAgain.
TEST(RunRules, BannerByTheDistanceToTheBestScore) {
  using frame::Banner;
  const struct {
    int diff;
    Banner banner;
  } cases[] = {{0, Banner::WellDone},   {5, Banner::WellDone}, {6, Banner::Amazing}, {10, Banner::Amazing},
               {11, Banner::Omg},       {400, Banner::Omg},    {-1, Banner::TryAgain}, {-30, Banner::TryAgain}};
  for (const auto& c : cases) EXPECT_EQ(frame::bannerFor(c.diff), c.banner) << c.diff;
}

TEST(RunRules, ShareTextCarriesTheScoreAndTheStoreLink) {
  const std::string text = frame::shareText(42, "iPad");
  // Searching backwards from index 0 can match only at index 0, so this is a test for the prefix.
  // It stops at the scheme and leaves the rest of the link open.
  EXPECT_EQ(text.rfind("OMG! I scored 42 in #Aerobolt #Tobbin!!! -> https://", 0), 0u) << text;
  EXPECT_EQ(text.back(), ' ');
  EXPECT_NE(frame::shareText(42, "Android"), text) << "each store has its own link";
}

class TouchDown : public RunGame {
 protected:
  // totals() fills this by position, so the order of the fields here must match the order of its
  // reads.
  struct Totals {
    double gamesPlayed, hiscore, bamboo, timeTobbin, timeDoviro, gemsTobbin, gemsDoviro;
  };
  static Totals totals() {
    const frame::CTrackedTable& s = state::savedgame();
    return {s.amount("gamesPlayed"), s.amount("hiscore"), s.amount("totalBamboo"), s.amount("totalGameTime"),
            s.amount("totalGameTimeDoviro"), s.amount("totalGemsCollectedTobbin"),
            s.amount("totalGemsCollectedDoviro")};
  }
  // Call it after start() and before the run ends. The values are non-zero and the two heroes'
  // totals differ, so an amount added to the wrong hero shows up. The best score of 9 is what the
  // tests' score differences are measured from.
  void seedTotals() {
    frame::CTrackedTable& s = state::savedgame();
    s.set("gamesPlayed", 4);
    s.set("hiscore", 9);
    s.set("totalBamboo", 30);
    s.set("totalGameTime", 100);
    s.set("totalGameTimeDoviro", 50);
    s.set("totalGemsCollectedTobbin", 3);
    s.set("totalGemsCollectedDoviro", 2);
  }
  // Ends the run with score and gems after it lasted length seconds, touching down `calls` times.
  void endRun(int score, int gems, double length, int calls = 1) {
    // Must come first: it sets the score back to 0, and with physics off the craft cannot move on
    // by itself while the end is being checked.
    freshCourse();
    // Moving the start back by length gives the run its duration without playing it.
    state::gamestate().set("gameStartTime", engine_->worldTime() - length);
    state::gamestate().set("score", score);
    controller()->gemTaken = gems;
    for (int i = 0; i < calls; ++i) controller()->tobbinTouchDown();
    EXPECT_EQ(gameState(), "tobbintouched");
    frames(2);
    // A second round of calls, now with the run already ended, must count nothing more. With calls
    // = 3 the touch-down is reported six times in all.
    for (int i = 0; i < calls; ++i) controller()->tobbinTouchDown();
    // The two frames above and these 1.9 seconds stay just short of the two seconds; the 0.2 below
    // goes past them.
    seconds(1.9);
    EXPECT_EQ(gameState(), "tobbintouched") << "the panel waits two seconds";
    seconds(0.2);
    EXPECT_EQ(gameState(), "gameover");
  }

  // Taps the GUI point (x, y).
  void tap(float x, float y) { RunGame::tap({x, y}); }
  // The rectangle gives a corner and a size, so half the size leads to the middle.
  void tapCentre(const engine::GuiRect& r) { tap(r.x + r.width / 2, r.y + r.height / 2); }
};

TEST_F(TouchDown, TobbinRunAddsToTobbinsTotalsOnce) {
  start();
  seedTotals();
  startRun();
  ASSERT_EQ(controller()->currentGameHero, 1);
  // Six touch-downs reach the controller, yet gamesPlayed may only go from 4 to 5.
  endRun(12, 2, 30.0, 3);
  const Totals t = totals();
  EXPECT_EQ(t.gamesPlayed, 5);
  EXPECT_EQ(t.hiscore, 12);
  // The score itself is added to the bamboo total: 30 + 12 = 42.
  EXPECT_EQ(t.bamboo, 42);
  EXPECT_NEAR(t.timeTobbin, 130.0, 0.1);
  EXPECT_EQ(t.gemsTobbin, 5);
  EXPECT_EQ(t.timeDoviro, 50);
  EXPECT_EQ(t.gemsDoviro, 2);
  // 12 - 9 = 3, measured against the old best; taken after the new best was stored it would be 0.
  EXPECT_EQ(controller()->scoreDiff, 3);
  EXPECT_EQ(controller()->banner, frame::Banner::WellDone);
  // The game was saved: a fresh load sees the run.
  EXPECT_EQ(state::init_savedgame().amount("gamesPlayed"), 5);
  EXPECT_EQ(state::init_savedgame().amount("hiscore"), 12);
}

TEST_F(TouchDown, DoviroRunAddsToDovirosTotals) {
  start();
  seedTotals();
  state::savedgame().set("selectedHero", 2);
  // One entry for each hero, both unlocked. Without it the selection of hero 2 would fall back to
  // Tobbin.
  frame::TablePtr locks = frame::newTable();
  locks->append(false);
  locks->append(false);
  state::savedgame().set("heroLocked", locks);
  startRun();
  ASSERT_EQ(controller()->currentGameHero, 2);
  // A score of 4 against the best of 9 leaves the best alone and gives a difference of -5, hence
  // TryAgain.
  endRun(4, 1, 20.0);
  const Totals t = totals();
  EXPECT_EQ(t.hiscore, 9) << "short of the best";
  EXPECT_NEAR(t.timeDoviro, 70.0, 0.1);
  EXPECT_EQ(t.gemsDoviro, 3);
  EXPECT_EQ(t.timeTobbin, 100);
  EXPECT_EQ(t.gemsTobbin, 3);
  // Bamboo is shared by both heroes: 30 + 4 = 34, while Tobbin's own time and gems stay as seeded.
  EXPECT_EQ(t.bamboo, 34);
  EXPECT_EQ(controller()->scoreDiff, -5);
  EXPECT_EQ(controller()->banner, frame::Banner::TryAgain);
}

TEST_F(TouchDown, LockedDoviroSelectedFliesTobbin) {
  start();
  state::savedgame().set("selectedHero", 2);  // Doviro is still locked in a new saved game
  startRun();
  EXPECT_EQ(controller()->currentGameHero, 1);
}

TEST_F(TouchDown, TheRunsEndIsHeardWithTheLightning) {
  start();
  startRun();
  freshCourse();
  auto playing = [this] {
    int n = 0;
    // isPlaying counts as 0 or 1, so the sum is the number of busy channels.
    for (platform::ChannelId c = 0; c < platform::MixerAudio::kChannels; ++c) n += platform_->audio().isPlaying(c);
    return n;
  };
  // Sounds already playing are counted first, so the checks below see only what the touch-down
  // adds.
  const int before = playing();
  controller()->tobbinTouchDown();
  frames(2);
  EXPECT_GT(controller()->whiteFade().level, 0.0f) << "the lightning flickers";
  EXPECT_EQ(playing(), before + 1) << "and the thunder sounds";
  seconds(1.9);
  EXPECT_EQ(playing(), before) << "for less than two seconds, before the panel";
}

TEST_F(TouchDown, OutsideFlightNothingHappens) {
  start();
  frames(60);
  const double played = state::savedgame().amount("gamesPlayed");
  controller()->tobbinTouchDown();
  // Longer than the two seconds before a panel, so one that was wrongly scheduled would have
  // appeared by now.
  seconds(2.5);
  EXPECT_EQ(gameState(), "menu");
  EXPECT_EQ(state::savedgame().amount("gamesPlayed"), played);
}

TEST_F(TouchDown, BackButtonReturnsToTheMenuThroughWhite) {
  start();
  startRun();
  endRun(1, 0, 5.0);
  tapCentre(frame::gameOverLayout().back);
  // Checked before the fade is over: the run is already cleared away when the white begins, and
  // the camera hangs on the root again.
  EXPECT_EQ(gameState(), "resetingtomenu");
  EXPECT_TRUE(controller()->obstacles.empty());
  EXPECT_EQ(controller()->tobbin, nullptr);
  EXPECT_EQ(controller()->camera->parent(), frame::core::root().get());
  seconds(0.5);
  EXPECT_EQ(gameState(), "menu");
}

TEST_F(TouchDown, ControllerKeysWorkThePanel) {
  // The b and menu keys both act as the back button, a as the restart button.
  const struct {
    const char* key;
    const char* after;
  } cases[] = {{"joystick b", "resetingtomenu"}, {"joystick menu 1", "resetingtomenu"}, {"joystick a", "choose_vehicle"}};
  for (const auto& c : cases) {
    start();
    startRun();
    endRun(1, 0, 5.0);
    platform::Event down;
    down.kind = platform::Event::Kind::KeyDown;
    down.name = c.key;
    // The event is only queued here; the frame that follows handles it.
    platform_->pushEvent(down);
    frames(1);
    EXPECT_EQ(gameState(), c.after) << c.key;
    EXPECT_TRUE(controller()->obstacles.empty()) << c.key;
    // Each round boots its own game, so it is torn down by hand. After the last round gtest calls
    // TearDown once more, which must therefore bear being called twice.
    TearDown();
  }
}

TEST_F(TouchDown, RestartButtonGoesStraightToVehicleSelection) {
  start();
  startRun();
  endRun(1, 0, 5.0);
  tapCentre(frame::gameOverLayout().restart);
  EXPECT_TRUE(controller()->obstacles.empty());
  // Unlike the back button, restart does not pass through resetingtomenu.
  EXPECT_EQ(gameState(), "choose_vehicle");
}

TEST_F(TouchDown, ShareButtonPutsTheTextOnTheClipboard) {
  start();
  startRun();
  endRun(17, 0, 5.0);
  tapCentre(frame::gameOverLayout().share);
  // The clipboard is observed through the log, where the copied text appears behind the word
  // Clipboard and a tab.
  const auto& lines = platform::recentLogLines();
  const std::string expected = "Clipboard\t" + frame::shareText(17, "iPad");
  EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());
  // Sharing leaves the panel open.
  EXPECT_EQ(gameState(), "gameover");
}

}  // namespace
