// What the player sees, read back from the frames the headless game draws: the run's score
// and coin count read on the sky, the white fade covers the menu's round buttons, the earth
// reaches the bottom of the tallest screen, and text buttons' labels sit in the middle of
// their pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "frame/GUIButton.h"
#include "engine/physics/Physics.h"
#include "entities/gadget.h"
#include "components/runrules.h"
#include "frame/Screen.h"
#include "frame/fonts.h"
#include "run_fixture.h"

namespace {

using frame::Screen;

// A rectangle of whole pixels.
struct PixelRect {
  int x0, y0, x1, y1;  // x1, y1 one past the last
};

// WCAG's relative luminance of an sRGB colour given as bytes.
double luminance(const std::uint8_t* rgb) {
  const auto linear = [](std::uint8_t byte) {
    const double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
}

double contrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// How a text of one colour reads in a picture: the contrast between its letters (the pixels of
// its own colour inside the box) and what lies two pixels out from them (past their soft
// edges: the outline, or the sky), for the median and for the brightest tenth of that ring.
struct TextContrast {
  double median = 0.0, worst = 0.0;
  std::size_t letterPixels = 0;
};

TextContrast textContrast(const platform::Image& image, PixelRect box, const std::uint8_t fill[3]) {
  const auto at = [&image](int x, int y) {
    return image.rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                static_cast<std::size_t>(x)) * 4;
  };
  box = {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, image.width), std::min(box.y1, image.height)};
  const int w = box.x1 - box.x0, h = box.y1 - box.y0;
  if (w <= 0 || h <= 0) return {};
  // 0: a letter; then the distance in pixels (up to 3) to the nearest letter.
  std::vector<int> distance(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 3);
  const auto cell = [&](int x, int y) -> int& {
    return distance[static_cast<std::size_t>(y - box.y0) * static_cast<std::size_t>(w) +
                    static_cast<std::size_t>(x - box.x0)];
  };
  TextContrast out;
  double letters = 0.0;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) {
      const std::uint8_t* p = at(x, y);
      if (std::abs(p[0] - fill[0]) > 12 || std::abs(p[1] - fill[1]) > 12 || std::abs(p[2] - fill[2]) > 12) continue;
      ++out.letterPixels;
      letters += luminance(p);
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < box.x0 || ny < box.y0 || nx >= box.x1 || ny >= box.y1) continue;
          cell(nx, ny) = std::min(cell(nx, ny), std::max(std::abs(dx), std::abs(dy)));
        }
    }
  if (out.letterPixels == 0) return out;
  letters /= static_cast<double>(out.letterPixels);
  std::vector<double> around;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x)
      if (cell(x, y) == 2) around.push_back(luminance(at(x, y)));
  if (around.empty()) return out;
  std::sort(around.begin(), around.end());
  out.median = contrastRatio(letters, around[around.size() / 2]);
  out.worst = contrastRatio(letters, around[around.size() * 9 / 10]);
  return out;
}

class PixelsGame : public run_test::RunGame {
 protected:
  void startDrawn(int width, int height) {
    start({"iPad", width, height});
    if (HasFatalFailure()) return;
    platform_->renderer().setDrawing(true);
  }

  // A run of the first craft on a drawn screen of that size.
  void startRunDrawn(int width, int height) {
    startDrawn(width, height);
    if (HasFatalFailure()) return;
    startRun();
  }

  platform::Image screen() {
    std::optional<platform::Image> shot = platform_->renderer().readScreen();
    EXPECT_TRUE(shot.has_value());
    return shot ? *shot : platform::Image{};
  }

  // The pixels a GUI rectangle covers, grown by margin pixels all round.
  PixelRect pixels(const engine::GuiRect& r, int margin = 0) {
    const engine::Vec2 a = engine_->gui().guiToScreen({r.x, r.y});
    const engine::Vec2 b = engine_->gui().guiToScreen({r.x + r.width, r.y + r.height});
    return {static_cast<int>(std::floor(a.x)) - margin, static_cast<int>(std::floor(a.y)) - margin,
            static_cast<int>(std::ceil(b.x)) + margin, static_cast<int>(std::ceil(b.y)) + margin};
  }
};

struct Size {
  int width, height;
};
const Size kTallScreens[] = {{480, 1040}, {576, 1024}, {768, 1024}};

// The score (white digits) and the run's coin count (pale yellow) over the sky, the start sign
// and the clouds: they read at 3:1 at least against what lies around their letters.
TEST_F(PixelsGame, TheRunsScoreAndCoinsReadOnTheSky) {
  for (const Size& size : kTallScreens) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    startRunDrawn(size.width, size.height);
    if (HasFatalFailure()) return;
    state::gamestate().set("score", 7);
    state::gamestate().set("gameCoins", 40);
    frames(2);
    const platform::Image shot = screen();
    ASSERT_GT(shot.width, 0);

    const float top = static_cast<float>(Screen.min.y) + 16.0f;
    frame::digiFont->setScale(1.8f);
    const engine::Vec2 score = frame::digiFont->measure("7", 1.8f);
    const std::uint8_t white[3] = {255, 255, 255};
    const TextContrast scoreRead = textContrast(shot, pixels({-score.x / 2.0f, top, score.x, score.y}, 4), white);

    const engine::Vec2 coins = frame::gameFontNS->measure("40", 1.5f);
    const float coinsX = static_cast<float>(Screen.min.x) + 16.0f + 60.0f;
    const std::uint8_t paleYellow[3] = {255, 255, 179};
    const TextContrast coinsRead = textContrast(shot, pixels({coinsX, top - 8.0f, coins.x, coins.y}, 4), paleYellow);

    std::printf("%dx%d contrast: score %.1f:1 (brightest tenth %.1f:1), coins %.1f:1 (%.1f:1)\n", size.width,
                size.height, scoreRead.median, scoreRead.worst, coinsRead.median, coinsRead.worst);
    EXPECT_GT(scoreRead.letterPixels, 20u);
    EXPECT_GT(coinsRead.letterPixels, 20u);
    EXPECT_GE(scoreRead.worst, 3.0);
    EXPECT_GE(coinsRead.worst, 3.0);
    TearDown();
  }
}

// At the height of the return to the menu the screen is white all over: the round scene
// buttons too, which draw before the controller's fade.
TEST_F(PixelsGame, TheWhiteFadeCoversTheRoundButtons) {
  startDrawn(576, 1024);
  if (HasFatalFailure()) return;
  seconds(1.6);
  controller()->resetGameToMenu();
  for (int i = 0; i < 40 && controller()->whiteFade().level < 0.999f; ++i) frames(1);
  ASSERT_GE(controller()->whiteFade().level, 0.999f);
  const platform::Image shot = screen();
  const std::vector<frame::CGUIButton*> buttons = frame::getButtons();
  ASSERT_GE(buttons.size(), 4u);
  for (const frame::CGUIButton* button : buttons) {
    const PixelRect r = pixels(button->rect());
    int coloured = 0;
    for (int y = r.y0; y < r.y1; ++y)
      for (int x = r.x0; x < r.x1; ++x) {
        const std::uint8_t* p =
            shot.rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) + x) * 4;
        if (p[0] < 250 || p[1] < 250 || p[2] < 250) ++coloured;
      }
    EXPECT_EQ(coloured, 0) << "a round button shows through the white";
  }
}

// In a run on the tallest screen the earth reaches the screen's bottom: no sky below it.
TEST_F(PixelsGame, EarthReachesTheBottomOfTheTallestScreen) {
  startRunDrawn(480, 1040);
  if (HasFatalFailure()) return;
  frames(2);
  const platform::Image shot = screen();
  int sky = 0;
  for (int y = shot.height - 4; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const std::uint8_t* p = shot.rgba.data() + (static_cast<std::size_t>(y) * shot.width + x) * 4;
      if (p[2] >= p[0]) ++sky;  // the sky and the hills are bluish, the earth brown
    }
  EXPECT_EQ(sky, 0);
}

// A text button's label stands in the middle of its picture: its letters' band is centred on
// the picture, below the highlight stripe across the picture's top.
TEST_F(PixelsGame, TextButtonLabelsSitInTheMiddleOfTheirPictures) {
  for (const Size& size : kTallScreens) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    startDrawn(size.width, size.height);
    if (HasFatalFailure()) return;
    seconds(1.6);
    controller()->showOptions();
    frames(2);
    const platform::Image shot = screen();
    // The Close picture; its label is the only pure white inside it.
    const PixelRect picture = pixels({-210.6f, 380.0f, 421.2f, 109.5f});
    int first = -1, last = -1;
    for (int y = picture.y0; y < picture.y1; ++y)
      for (int x = picture.x0; x < picture.x1; ++x) {
        const std::uint8_t* p = shot.rgba.data() + (static_cast<std::size_t>(y) * shot.width + x) * 4;
        if (p[0] >= 250 && p[1] >= 250 && p[2] >= 250) {
          if (first < 0) first = y;
          last = y;
          break;
        }
      }
    ASSERT_GE(first, 0) << "no label";
    const double letters = (first + last + 1) / 2.0;
    const double middle = (picture.y0 + picture.y1) / 2.0;
    EXPECT_NEAR(letters, middle, 1.5) << "letters from row " << first << " to " << last;
    TearDown();
  }
}

// On the desktop every button of the craft's row shows its key until it is pressed: the
// rockets as well as the turbine. Drawn without its key picture, each button's corner changes.
TEST_F(PixelsGame, EveryButtonOfTheRowShowsItsKey) {
  startRunDrawn(576, 1024);
  if (HasFatalFailure()) return;
  engine_->physics().setEnabled(false);  // the craft holds still between the two pictures
  frame::CMenuController& c = *controller();
  ASSERT_GE(c.orderedGadgetList.size(), 2u);
  for (const auto& entry : c.orderedGadgetList) {
    entities::CGadget& part = *entry.gadget;
    SCOPED_TRACE(part.so ? part.so->name() : "a part");
    ASSERT_NE(part.buttonShader, nullptr) << "no key picture loaded";
    const engine::Vec2 corner = entities::CGadget::keyIconAt(part.buttonX, part.buttonY, part.buttonSize);
    const PixelRect r = pixels({corner.x, corner.y, 102.0f, 112.0f});
    const auto region = [&] {
      frames(1);
      const platform::Image shot = screen();
      std::vector<std::uint8_t> bytes;
      for (int y = std::max(r.y0, 0); y < std::min(r.y1, shot.height); ++y)
        for (int x = std::max(r.x0, 0); x < std::min(r.x1, shot.width); ++x)
          for (int k = 0; k < 3; ++k)
            bytes.push_back(shot.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) + x) * 4 + k]);
      return bytes;
    };
    const std::vector<std::uint8_t> withKey = region();
    const engine::ShaderPtr key = part.buttonShader;
    part.buttonShader = nullptr;
    const std::vector<std::uint8_t> withoutKey = region();
    part.buttonShader = key;
    EXPECT_NE(withKey, withoutKey) << "its key picture is not drawn";
  }
}

// The game-over panel's two dark bands meet without a seam: down the screen's left edge, where
// nothing else of the panel is drawn, every row from the top of the one to the foot of the other
// is darkened.
TEST_F(PixelsGame, TheGameOverBandsMeetWithoutASeam) {
  for (const Size& size : kTallScreens) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    startRunDrawn(size.width, size.height);
    if (HasFatalFailure()) return;
    endRunToPanel();
    if (HasFatalFailure()) return;
    const platform::Image shot = screen();
    const frame::GameOverLayout layout = frame::gameOverLayout();
    const PixelRect bands = pixels({static_cast<float>(Screen.min.x), layout.upperBand.top, 2.0f,
                                    layout.buttonBand.top + layout.buttonBand.height - layout.upperBand.top});
    int light = 0;
    for (int y = bands.y0 + 1; y < bands.y1 - 1; ++y) {
      const std::uint8_t* p = shot.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) * 4;
      if (std::max({p[0], p[1], p[2]}) > 150) ++light;  // the sky at half its brightness or less
    }
    EXPECT_EQ(light, 0) << "rows of the world show between the bands";
    TearDown();
  }
}

}  // namespace
