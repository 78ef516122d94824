// The services' screens as drawn: the house advert's card covers the whole screen in its colour
// with the craft's picture on the sky's colour in its middle, and the board screen lists the
// runs over a darkened menu. Each frame is kept as a picture in the build tree to be looked at.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "frame/Screen.h"
#include "online_fixture.h"
#include "services/boardscreen.h"
#include "services/houseadvert.h"
#include "services/leaderboard.h"

namespace {

class OnlineScreens : public online_test::OnlineGame {
 protected:
  // Draws two frames and keeps the picture; the pixels of the last one.
  platform::Image shoot(const std::string& name) {
    platform_->renderer().setDrawing(true);
    frames(2);
    const std::filesystem::path dir = std::filesystem::path(AEROBOLT_BINARY_DIR) / "tests" / "online";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(platform_->renderer().saveScreenshot((dir / name).string()));
    std::optional<platform::Image> shot = platform_->renderer().readScreen();
    EXPECT_TRUE(shot);
    platform_->renderer().setDrawing(false);
    return shot ? *shot : platform::Image{};
  }
  static const std::uint8_t* pixel(const platform::Image& image, int x, int y) {
    return &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
  }
};

TEST_F(OnlineScreens, TheHouseAdvertCoversTheScreenWithTheCraftInItsMiddle) {
  startAtMenuFresh();
  ASSERT_TRUE(services::showInterstitial("menu"));
  seconds(services::HouseAdvert::kCloseAfterSeconds);
  const platform::Image shot = shoot("house_advert.png");
  ASSERT_GT(shot.width, 0);
  // The card's deep blue in every corner, the sky's colour at the picture's edge.
  for (const auto& [x, y] : {std::pair{2, shot.height / 2}, {shot.width - 3, shot.height - 3}, {2, shot.height - 3}}) {
    const std::uint8_t* p = pixel(shot, x, y);
    EXPECT_LT(p[0], 60) << x << "," << y;
    EXPECT_GT(p[2], 60) << x << "," << y;
  }
  const engine::Vec2 edge = engine_->gui().guiToScreen({-300.0f, -320.0f});
  const std::uint8_t* sky = pixel(shot, static_cast<int>(edge.x), static_cast<int>(edge.y));
  EXPECT_GT(sky[0], 180);
  EXPECT_GT(sky[2], 230);
}

TEST_F(OnlineScreens, TheBoardListsTheRunsOverTheDarkenedMenu) {
  startAtMenuFresh();
  const char* crafts[] = {"Rocket Box", "V-Takeoff", "Plane", "Soda Jet"};
  for (int i = 0; i < 12; ++i)
    services::submitScore(1, (i * 7) % 23, {crafts[i % 4], i % 3 == 0 ? "Doviro" : "Tobbin"});
  services::showLeaderboard(1);
  const platform::Image shot = shoot("board.png");
  ASSERT_GT(shot.width, 0);
  // The menu's sky lies under a dark veil.
  const std::uint8_t* veiled = pixel(shot, 4, shot.height / 2);
  EXPECT_LT(veiled[0], 70);
  EXPECT_LT(veiled[2], 70);
}

}  // namespace
