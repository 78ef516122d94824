// Where the screens put things and what they make of the player's gestures, without booting:
// the menu's play button, "More games", the gem shop's rows, swipes and the unlock
// achievements.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "components/menucontroller.h"
#include "components/vehicleselectionscreen.h"
#include "components/mainmenuscreen.h"
#include "entities/craftcatalogue.h"
#include "components/gemshopscreen.h"

namespace {

using frame::CMenuController;
using frame::GemShopScreen;

// The expected top is the smaller of a fixed height and bottom - 439.4. The fixed height is 350,
// or 50 on square screens. At bottom 789.4 both give 350, so that row is the limit; at 682.666 the
// button rises to 243.266, and on the square screen of 400 its top goes negative, to -39.4.
TEST(PlayButton, StandsAt350OrIsRaisedToKeep128BelowIt) {
  const struct {
    bool square;
    float bottom;
    float top;
  } cases[] = {
      {false, 900.0f, 350.0f},               // a tall screen
      {false, 789.4f, 350.0f},               // just tall enough
      {false, 682.666f, 682.666f - 439.4f},  // 3:4, short: raised
      {true, 512.0f, 50.0f},                 // square screens stand it higher
      {true, 400.0f, 400.0f - 439.4f},       // ... and raise it as well
  };
  for (const auto& c : cases) {
    // Time 0 makes both sines of the wobble zero, so the button has its resting size.
    const engine::GuiRect r = frame::MainMenuScreen::playButtonRect(c.square, c.bottom, 0.0);
    EXPECT_NEAR(r.y, c.top, 1e-3) << c.bottom;
    // Minus half the width of 311.4, which centres the button on x = 0.
    EXPECT_NEAR(r.x, -155.7f, 1e-3);
    EXPECT_NEAR(r.width, 311.4f, 1e-3);
    EXPECT_NEAR(r.height, 309.6f, 1e-3);
  }
}

TEST(PlayButton, WobblesAboutItsCentreLine) {
  for (double t : {0.05, 0.1, 0.37}) {
    const engine::GuiRect r = frame::MainMenuScreen::playButtonRect(false, 900.0f, t);
    // At t = 0.05 the sines are about 0.841 and 0.479, so w is about 3.96: the button is then
    // about 307.4 wide and 313.6 high.
    const double w = 3.0 * (std::sin(20.0 * t) + std::sin(10.0 * t));
    EXPECT_NEAR(r.x + r.width / 2.0f, 0.0f, 1e-3) << t;
    EXPECT_NEAR(r.width, 311.4 - w, 1e-3) << t;
    EXPECT_NEAR(r.height, 309.6 + w, 1e-3) << t;
    // The top rises by half of what the height gains, so the vertical centre stays at 504.8 as
    // well.
    EXPECT_NEAR(r.y, 350.0 - w / 2.0, 1e-3) << t;
  }
}

// The count must exceed ten: 11 games show the button and 10 do not. The other refused rows have
// 50 games, so the device or the square screen alone decides them.
TEST(MoreGames, OnlyOnANonSquareBB10PhoneAfterTenGames) {
  const struct {
    const char* device;
    bool square;
    double games;
    bool shown;
  } cases[] = {
      {"BB10 Phone", false, 11, true},  {"BB10 Phone", false, 10, false}, {"BB10 Phone", true, 50, false},
      {"Playbook", false, 50, false},   {"iPhone", false, 50, false},     {"Android", false, 50, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(frame::MainMenuScreen::showsMoreGames(c.device, c.square, c.games), c.shown)
        << c.device << " square " << c.square << " games " << c.games;
}

TEST(GemShop, RowsByOfferTier) {
  struct Row {
    float y;
    int gems;
    const char* product;
  };
  const std::vector<Row> plain = {{-260, 1, ""}, {-110, 24, "gems_small"}, {40, 54, "gems_medium"},
                                  {190, 140, "gems_large"}};
  // The tier puts gems_tiny at -110 and moves the three larger packs down one step of 150.
  const std::vector<Row> tier = {{-260, 1, ""},          {-110, 10, "gems_tiny"}, {40, 24, "gems_small"},
                                 {190, 54, "gems_medium"}, {340, 140, "gems_large"}};
  for (bool offerTier1 : {false, true}) {
    const std::vector<GemShopScreen::Row> rows = GemShopScreen::rows(offerTier1);
    const std::vector<Row>& want = offerTier1 ? tier : plain;
    // A fatal check, because the loop below indexes want by the position in rows.
    ASSERT_EQ(rows.size(), want.size()) << offerTier1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_FLOAT_EQ(rows[i].y, want[i].y) << i;
      EXPECT_EQ(rows[i].gems, want[i].gems) << i;
      EXPECT_EQ(rows[i].product, want[i].product) << i;
    }
  }
}

TEST(VehicleSelection, SwipesAreMoreThan50SidewaysAndLessThan50UpOrDown) {
  using Swipe = frame::VehicleSelectionScreen::Swipe;
  // Moving left gives Next and right gives Previous. Both limits are strict: 50 sideways is too
  // little, and 50 up or down cancels even a movement of 200 sideways.
  const struct {
    engine::Vec2 movement;
    Swipe swipe;
  } cases[] = {
      {{-51, 0}, Swipe::Next},      {{51, 0}, Swipe::Previous},  {{-50, 0}, Swipe::None},
      {{50, 0}, Swipe::None},       {{60, 60}, Swipe::None},     {{-200, 49}, Swipe::Next},
      {{-200, -50}, Swipe::None},   {{0, 0}, Swipe::None},       {{120, -10}, Swipe::Previous},
  };
  for (const auto& c : cases)
    EXPECT_EQ(frame::VehicleSelectionScreen::swipeOf(c.movement), c.swipe) << c.movement.x << ", " << c.movement.y;
}

TEST(VehicleSelection, FiveCraftsCompleteAnAchievementWhenUnlocked) {
  const std::map<std::string, std::string> keys = {{"Spider", "ACH_UNLOCK_THE_SPIDER"},
                                                   {"Pogo Flyer", "ACH_UNLOCK_THE_PONGO"},
                                                   {"Zerero Vurar", "ACH_UNLOCK_THE_TROJAN_HORSE"},
                                                   {"Apollo", "ACH_UNLOCK_APOLLO"},
                                                   {"Limo", "ACH_UNLOCK_THE_LIMO"}};
  // Craft numbers start at 1, so vehicleCount itself is included.
  for (int i = 1; i <= entities::vehicleCount; ++i) {
    const std::string& desc = entities::vehicleInfo(i).desc;
    const auto key = frame::VehicleSelectionScreen::unlockAchievementKey(desc);
    // A craft not listed in keys must give no key, so a craft that gains an achievement needs an
    // entry there under its exact desc.
    const auto want = keys.find(desc);
    if (want == keys.end())
      EXPECT_FALSE(key) << desc;
    else
      EXPECT_EQ(key, want->second) << desc;
  }
}

}  // namespace
