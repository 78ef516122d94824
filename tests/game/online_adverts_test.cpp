// Advert pacing by the platform's clock (seconds since 2000), the purchase gate, and the desktop's
// house advert: a card of a craft not yet unlocked that can be closed after 2 s, mutes the game's
// sound while it shows, holds the screens beneath and never shows during a run.

#include <gtest/gtest.h>

#include "engine/sound/SoundEnvironment.h"
#include "frame/GUIButton.h"
#include "frame/Screen.h"
#include "online_fixture.h"
#include "services/adverts.h"
#include "services/houseadvert.h"
#include "state/savedgame.h"

namespace {

using services::houseAdvert;

class Adverts : public online_test::OnlineGame {
 protected:
  double now() const { return platform_->secondsSince2000(); }
  frame::CTrackedTable& saved() { return state::savedgame(); }
  // Closes a card that shows, as its button does once it may.
  void closeCard() {
    seconds(services::HouseAdvert::kCloseAfterSeconds);
    ASSERT_TRUE(houseAdvert().close());
  }
};

TEST_F(Adverts, TheFirstMenuRequestOnlyStartsItsClockAndAMenuRequest320sLaterShows) {
  startAtMenuFresh();
  // Scene entry asked for the "menu" advert of a new saved game.
  EXPECT_GT(saved().amount("lastAdAt_menu"), 0.0);
  EXPECT_LE(saved().amount("lastAdAt_menu"), now());
  EXPECT_FALSE(services::lastAdvert()) << "the first request shows nothing";
  EXPECT_EQ(logged("Skipped ad on:\tmenu"), 1);
  EXPECT_FALSE(houseAdvert().showing());

  saved().set("lastAdAt_menu", now() - 319.5);
  services::showAd("menu", 320);
  EXPECT_FALSE(services::lastAdvert()) << "half a second early";
  saved().set("lastAdAt_menu", now() - 320);
  services::showAd("menu", 320);
  ASSERT_TRUE(services::lastAdvert());
  EXPECT_EQ(services::lastAdvert()->place, "menu");
  EXPECT_TRUE(services::lastAdvert()->shown);
  EXPECT_DOUBLE_EQ(saved().amount("lastAdAt_menu"), now());
  EXPECT_DOUBLE_EQ(saved().amount("lastAdGlobal"), now());
  EXPECT_TRUE(houseAdvert().showing());
  EXPECT_EQ(logged("Show ad on:\tmenu"), 1);
}

TEST_F(Adverts, TheGlobalIntervalSkipsAt90sAndShowsAt100s) {
  startAtMenuFresh();
  ASSERT_EQ(saved().amount("minAdInterval"), 100);
  const struct {
    double sinceMenuAdvert;
    bool shows;
  } cases[] = {{90, false}, {99.9, false}, {100, true}};
  for (const auto& c : cases) {
    services::resetAdverts();
    saved().set("lastAdGlobal", now() - c.sinceMenuAdvert);
    saved().set("lastAdAt_gameover_takeover", now() - 1000);  // its own place's interval is long past
    markLog();
    services::showAd("gameover_takeover", 60);
    EXPECT_EQ(services::lastAdvert().has_value(), c.shows) << c.sinceMenuAdvert;
    EXPECT_EQ(loggedSinceMark("Skipped ad on (global):\tgameover_takeover"), c.shows ? 0 : 1) << c.sinceMenuAdvert;
    if (!c.shows) {
      EXPECT_DOUBLE_EQ(saved().amount("lastAdAt_gameover_takeover"), now() - 1000) << "a skip stores nothing";
    }
  }
}

TEST_F(Adverts, AConvertedPlayerSeesNoAdvertButTheTimesAreStored) {
  startAtMenuFresh();
  saved().set("converted", 1);
  saved().set("lastAdAt_menu", now() - 400);
  saved().set("lastAdGlobal", 0);
  services::showAd("menu", 320);
  ASSERT_TRUE(services::lastAdvert());
  EXPECT_FALSE(services::lastAdvert()->shown) << "the gate held it back";
  EXPECT_FALSE(houseAdvert().showing());
  EXPECT_DOUBLE_EQ(saved().amount("lastAdAt_menu"), now());
  EXPECT_DOUBLE_EQ(saved().amount("lastAdGlobal"), now());
  // The gate reads converted at each call: a purchase stops adverts at once, absent lets them on.
  saved().set("converted", frame::Value());
  EXPECT_TRUE(services::showInterstitial("menu"));
  EXPECT_TRUE(houseAdvert().showing());
}

TEST_F(Adverts, TheHouseAdvertShowsALockedCraftMutesTheSoundAndClosesAfterTwoSeconds) {
  startAtMenuFresh();
  engine::SoundEnvironment& sound = engine_->sound();
  sound.setEffectVolume(0.8f);
  sound.setMusicVolume(0.6f);
  ASSERT_TRUE(services::showInterstitial("menu"));
  EXPECT_EQ(houseAdvert().craft(), 2) << "craft 1 is unlocked in a new saved game";
  EXPECT_EQ(sound.effectVolume(), 0.0f);
  EXPECT_EQ(sound.musicVolume(), 0.0f);
  EXPECT_FALSE(houseAdvert().close()) << "not before its close button is there";
  // The screens beneath take no input: Escape and taps go to the card.
  frames(1);
  EXPECT_FALSE(frame::getButtons().empty());
  for (frame::CGUIButton* button : frame::getButtons()) EXPECT_FALSE(button->active);
  seconds(1.9);
  EXPECT_FALSE(houseAdvert().closable());
  seconds(0.2);
  EXPECT_TRUE(houseAdvert().closable());
  press("escape");
  EXPECT_FALSE(houseAdvert().showing()) << "Escape closes it once it may be closed";
  EXPECT_EQ(sound.effectVolume(), 0.8f);
  EXPECT_EQ(sound.musicVolume(), 0.6f);
  frames(1);
  for (frame::CGUIButton* button : frame::getButtons()) EXPECT_TRUE(button->active) << "given back";
  EXPECT_EQ(state(), "menu");
  // The next card presents the next locked craft.
  ASSERT_TRUE(services::showInterstitial("menu"));
  EXPECT_EQ(houseAdvert().craft(), 3);
}

TEST_F(Adverts, TheCloseButtonClosesItAndEveryCraftUnlockedShowsNothing) {
  startAtMenuFresh();
  ASSERT_TRUE(services::showInterstitial("menu"));
  seconds(2.0);
  const engine::GuiRect r = services::HouseAdvert::closeButtonRect(frame::Screen.max.x, frame::Screen.min.y);
  tap({r.x + r.width / 2, r.y + r.height / 2});
  EXPECT_FALSE(houseAdvert().showing());
  EXPECT_EQ(state(), "menu") << "the tap went to the card, not to the menu";

  frame::TablePtr all = frame::newTable();
  for (int n = 1; n <= 14; ++n) all->set(n, true);
  saved().set("unlockedVehicle", all);
  EXPECT_FALSE(services::showInterstitial("menu"));
  EXPECT_FALSE(houseAdvert().showing());
}

TEST_F(Adverts, NoAdvertShowsDuringARunAndTheEndOfARunMayShowOne) {
  startOnline();
  startRun(1);
  EXPECT_TRUE(houseAdvert().muted()) << "the run muted adverts";
  EXPECT_FALSE(services::showInterstitial("menu"));
  EXPECT_FALSE(houseAdvert().showing());
  // The end of the run unmutes them; its advert is the paced "gameover_takeover".
  saved().set("lastAdAt_gameover_takeover", now() - 61);
  saved().set("lastAdGlobal", now() - 200);
  endRunToPanel();
  EXPECT_FALSE(houseAdvert().muted());
  ASSERT_TRUE(services::lastAdvert());
  EXPECT_EQ(services::lastAdvert()->place, "gameover_takeover");
  EXPECT_TRUE(houseAdvert().showing()) << "over the game-over panel";
  EXPECT_EQ(state(), "gameover");
  closeCard();
}

TEST_F(Adverts, TheReturnToTheMenuAsksForTheMenuAdvertEvery60s) {
  startAtMenuFresh();
  saved().set("lastAdAt_menu", now() - 61);
  saved().set("lastAdGlobal", now() - 200);
  controller()->resetGameToMenu();
  ASSERT_TRUE(services::lastAdvert());
  EXPECT_EQ(services::lastAdvert()->place, "menu");
  seconds(1.0);
  // The return turned the buttons on under the card; they come on when it closes.
  for (frame::CGUIButton* button : frame::getButtons()) EXPECT_FALSE(button->active);
  closeCard();
  frames(1);
  for (frame::CGUIButton* button : frame::getButtons()) EXPECT_TRUE(button->active);
}

}  // namespace

#include "app/bot.h"
#include "app/botruns.h"

namespace {

TEST_F(Adverts, TheBotClosesAHouseAdvertAsAPlayerDoesAndGoesOn) {
  startAtMenuFresh();
  frame::Bot bot;
  frame::BotRuns runs(bot, {1, 1, 1});
  ASSERT_TRUE(services::showInterstitial("menu"));
  for (int i = 0; i < 200 && houseAdvert().showing(); ++i) {
    ASSERT_EQ(runs.beforeFrame(), frame::BotRuns::Step::Playing);
    frames(1);
  }
  EXPECT_FALSE(houseAdvert().showing()) << "closed by its button";
  EXPECT_EQ(state(), "menu") << "the tap went to the card";
  for (int i = 0; i < 600 && state() == "menu"; ++i) {
    ASSERT_EQ(runs.beforeFrame(), frame::BotRuns::Step::Playing);
    frames(1);
  }
  EXPECT_EQ(state(), "choose_vehicle") << "then the bot plays on";
}

}  // namespace
