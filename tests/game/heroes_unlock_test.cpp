// The Doviro offer on the booted game: Close back to the menu through the white fade, and
// Unlock without a store, which tells the player for 3 s and returns to the offer.

#include <gtest/gtest.h>

#include "frame/GUIButton.h"
#include "heroes_fixture.h"

namespace {

using heroes_test::HeroesGame;
using heroes_test::kDoviroBody;
using heroes_test::kRightArrow;

constexpr engine::Vec2 kClose{-244.0f, 250.0f};
constexpr engine::Vec2 kUnlock{245.0f, 250.0f};

class DoviroOffer : public HeroesGame {
 protected:
  void openOffer(const std::string& device = "iPad") {
    boot(device);
    tapThenRest(kRightArrow);
    tap(kDoviroBody);
    ASSERT_EQ(state(), "unlockdoviro");
  }
};

TEST_F(DoviroOffer, CloseReturnsThroughTheWhiteFadeWithTheFiguresRebuilt) {
  openOffer();
  tap(kClose);
  EXPECT_EQ(state(), "resetingtomenu");
  seconds(0.25);
  EXPECT_GT(controller()->whiteFade().level, 0.5f);
  EXPECT_TRUE(controller()->heroFigures.selectableHeros.empty()) << "rebuilt behind the fade";
  seconds(0.2);
  EXPECT_EQ(state(), "menu");
  ASSERT_EQ(controller()->heroFigures.selectableHeros.size(), 2u);
  // Doviro was selected when the offer opened: she comes back in the middle, locked.
  EXPECT_NEAR(figureX(1), 0.0f, 1e-3);
  EXPECT_NE(controller()->heroFigures.selectableHeros[1]->findPath("lock"), nullptr);
  seconds(1.0);
  EXPECT_LT(controller()->whiteFade().level, 0.01f);
  for (frame::CGUIButton* button : frame::getButtons()) {
    EXPECT_TRUE(button->active);
    EXPECT_FLOAT_EQ(button->alpha, 1.0f);
  }
  EXPECT_EQ(states().getn(), 0u);
}

TEST_F(DoviroOffer, UnlockWithoutAStoreSaysSoForThreeSecondsAndReturns) {
  openOffer();
  ASSERT_FALSE(engine_->platform().store().available());
  tap(kUnlock);
  EXPECT_EQ(state(), "message");
  EXPECT_EQ(controller()->messageText(), "In App payments are disabled :(");
  EXPECT_EQ(states().getEntry(1).text(), "unlockdoviro");
  seconds(2.8);
  EXPECT_EQ(state(), "message");
  seconds(0.3);
  EXPECT_EQ(state(), "unlockdoviro");
  EXPECT_EQ(states().getn(), 0u);
  EXPECT_EQ(state::savedgame().get("heroLocked").table()->get(2).truthy(), true) << "nothing bought";
}

TEST_F(DoviroOffer, BuyingFromTheMenuStateReturnsThere) {
  boot();
  controller()->buyDoviro();
  EXPECT_EQ(state(), "message");
  seconds(3.1);
  EXPECT_EQ(state(), "menu");
}

}  // namespace
