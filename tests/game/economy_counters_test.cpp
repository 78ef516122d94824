// The counters on the booted menu: the balance text, fitting a wide balance into its box, and
// the gem shelf that opens the gem shop.

#include <gtest/gtest.h>

#include "components/gascontroller.h"
#include "booted_fixture.h"
#include "engine/gui/Gui.h"
#include "frame/Screen.h"
#include "frame/fonts.h"
#include "frame/util.h"
#include "state/savedgame.h"

namespace {

// The economy's tests, on the booted game.
using EconomyGame = game_test::BootedGame;

TEST(CounterText, WholeNumbersOnly) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {12345, "12345"}, {3.9, "3"}, {-2, "-2"}, {1e12, "1000000000000"}};
  for (const auto& c : cases) EXPECT_EQ(frame::counterText(c.value), c.text) << c.value;
}

TEST_F(EconomyGame, ABalanceTooWideForItsBoxIsDrawnSmallerToFit) {
  start();
  ASSERT_TRUE(frame::gameFontNS);
  const struct {
    double coins;
    bool shrinks;
  } cases[] = {{5, false}, {99, false}, {1e12, true}};
  for (const auto& c : cases) {
    state::savedgame().set("totalCoins", c.coins);
    // The shelf draws its count at its own scale, whatever the caller's, and leaves the
    // caller's as it found it; the count shrinks to the shelf's box as a fit does.
    float after = 0.0f;
    hook().draw = [&after] {
      frame::globalMenuController->drawCoins();
      after = frame::gameFontNS->scale();
    };
    frames(1);
    EXPECT_FLOAT_EQ(after, 1.0f) << c.coins;
    engine::Font font = *frame::gameFontNS;
    font.setScale(frame::shelfFontScale);
    frame::placeText(font, frame::counterText(c.coins), 0.0f, 0.0f, 130.0f, 40.0f, "right", "middle", true);
    const float scale = font.scale();
    const float width = font.measure(frame::counterText(c.coins), scale).x;
    if (c.shrinks) {
      EXPECT_LT(scale, frame::shelfFontScale) << c.coins;
      EXPECT_LE(width, 130.5f) << c.coins;
    } else {
      EXPECT_FLOAT_EQ(scale, frame::shelfFontScale) << c.coins;
    }
  }
}

TEST_F(EconomyGame, TappingTheGemShelfOpensTheGemShopAndPopReturns) {
  start();
  frames(60);  // the menu's fade-in
  ASSERT_EQ(state::gamestate().get("state").text(), "menu");
  // The main menu draws the gem shelf itself.
  const engine::Vec2 middle{static_cast<float>(frame::Screen.max.x) - 350.0f + frame::shelfWidth / 2.0f,
                            static_cast<float>(frame::Screen.min.y) + 16.0f + frame::shelfHeight / 2.0f};
  tap(middle);
  EXPECT_EQ(state::gamestate().get("state").text(), "suggestbuy");
  controller()->popState();
  EXPECT_EQ(state::gamestate().get("state").text(), "menu");
  // Back at once and tapped again: the quick second tap counts as a double click, and still
  // opens the shop, once.
  tap(middle);
  EXPECT_EQ(state::gamestate().get("state").text(), "suggestbuy");
  controller()->popState();
  EXPECT_EQ(state::gamestate().get("state").text(), "menu");
  EXPECT_EQ(state::gamestate().get("states").table()->length(), 0);
}

}  // namespace
