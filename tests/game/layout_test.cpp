// The menu's screens on every shape of window the platform hands the game: each control lies
// inside the screen limits, and a later "screen_resize" lays the menu out for the new shape.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/GUIButton.h"
#include "components/menucontroller.h"
#include "components/vehicleselectionscreen.h"
#include "components/mainmenuscreen.h"
#include "components/runrules.h"
#include "entities/craftcatalogue.h"
#include "state/savedgame.h"
#include "booted_fixture.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/render/Camera.h"
#include "frame/Screen.h"
#include "app/boot.h"
#include "frame/fonts.h"
#include "state/gamestate.h"
#include "state/systemcallback.h"
#include "components/optionsscreen.h"
#include "components/doviroscreen.h"

namespace {

using frame::CMenuController;
using frame::DoviroOfferScreen;
using frame::OptionsScreen;
using frame::Screen;

// The game booted headless to its menu on a screen of width x height pixels.
class LayoutGame : public game_test::BootedGame {
 protected:
  void start(int width, int height) {
    BootedGame::start({"iPad", width, height});
    if (HasFatalFailure()) return;
    ASSERT_EQ(state::gamestate().get("state").text(), "menu");
  }

  // Boots the game on every shape of kShapes in turn and runs check there.
  template <typename Check>
  void onEveryShape(Check check);
};

// Whether a and b overlap, or come closer than gap to each other.
bool near(const engine::GuiRect& a, const engine::GuiRect& b, float gap = 0.0f) {
  return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
         b.y < a.y + a.height + gap;
}

std::string describe(const engine::GuiRect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.width) + " x " +
         std::to_string(r.height);
}

// Whether r lies within the screen limits (a hair of rounding allowed).
::testing::AssertionResult insideScreen(const engine::GuiRect& r, const std::string& what) {
  constexpr float slack = 0.01f;
  const bool inside = r.x >= Screen.min.x - slack && r.y >= Screen.min.y - slack &&
                      r.x + r.width <= Screen.max.x + slack && r.y + r.height <= Screen.max.y + slack;
  if (inside) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << " (" << r.x << ", " << r.y << ") " << r.width << " x " << r.height
                                       << " leaves the screen (" << Screen.min.x << ", " << Screen.min.y << ") .. ("
                                       << Screen.max.x << ", " << Screen.max.y << ")";
}

struct Shape {
  int width, height;
  bool square;
};

// Tall phones and tablets, the platform's tallest screen, square ones and a landscape window
// (which the platform turns into a square screen with bars).
const Shape kShapes[] = {
    {576, 1024, false}, {480, 1040, false}, {400, 866, false}, {768, 1024, false},
    {1024, 1024, true}, {720, 720, true},   {1280, 720, true},
};

template <typename Check>
void LayoutGame::onEveryShape(Check check) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    start(shape.width, shape.height);
    if (HasFatalFailure()) return;
    check(shape);
    TearDown();
    if (HasFatalFailure()) return;
  }
}

TEST_F(LayoutGame, EveryMenuControlLiesInsideTheScreen) {
  onEveryShape([&](const Shape& shape) {
    CMenuController& c = *controller();
    EXPECT_EQ(Screen.square(), shape.square);

    // The scene's own buttons (the four every device has).
    const std::vector<frame::CGUIButton*> buttons = frame::getButtons();
    EXPECT_GE(buttons.size(), 4u);
    for (const frame::CGUIButton* button : buttons) EXPECT_TRUE(insideScreen(button->rect(), "menu button"));

    for (double t : {0.0, 0.07, 0.21})
      EXPECT_TRUE(insideScreen(frame::MainMenuScreen::playButtonRect(shape.square, static_cast<float>(Screen.max.y), t),
                               "play button"));

    // The title is drawn on tall screens only, 874 x 440, 140 below the top edge or at -620.
    EXPECT_EQ(c.mainMenu().title() != nullptr, !shape.square);
    if (!shape.square) {
      const float top = std::max(-620.0f, static_cast<float>(Screen.min.y) + 140.0f);
      EXPECT_TRUE(insideScreen({-437.0f, top, 874.0f, 440.0f}, "title"));
    }

    // The hero row's arrows, at their widest breath, beside the figure in the middle.
    const frame::MainMenuScreen::HeroRowLayout row = c.mainMenu().heroRowLayout(1, true, 0.0);
    ASSERT_TRUE(row.right.has_value());
    EXPECT_TRUE(insideScreen(row.right->picture, "right hero arrow"));

    // The options box: Doviro's portrait over it and Close at its foot.
    EXPECT_TRUE(insideScreen(OptionsScreen::portraitRect(static_cast<float>(Screen.min.y)), "portrait"));
    EXPECT_TRUE(insideScreen({-210.6f, 365.0f, 421.2f, 131.4f}, "Close"));

  });
}

TEST_F(LayoutGame, ButtonsKeepTheirPlaceOnTallScreens) {
  start(576, 1024);
  if (HasFatalFailure()) return;
  for (const frame::CGUIButton* button : frame::getButtons()) EXPECT_FLOAT_EQ(button->rect().y, 520.0f);
}

TEST(OptionsPortrait, ShrinksIntoTheRoomAboveTheTitleRule) {
  const struct {
    float screenTop, top, side;
  } cases[] = {
      {-910.0f, -680.0f, 256.0f},  // tall: her place above the box
      {-680.0f, -680.0f, 256.0f},  // just enough
      {-600.0f, -600.0f, 185.0f},  // moved down, the side to the rule at -415
      {-512.0f, -512.0f, 97.0f},   // square
  };
  for (const auto& c : cases) {
    const engine::GuiRect r = OptionsScreen::portraitRect(c.screenTop);
    EXPECT_FLOAT_EQ(r.x, 158.0f) << c.screenTop;
    EXPECT_FLOAT_EQ(r.y, c.top) << c.screenTop;
    EXPECT_FLOAT_EQ(r.width, c.side) << c.screenTop;
    EXPECT_FLOAT_EQ(r.height, c.side) << c.screenTop;
  }
}

// A screen that turns square after scene entry, as a window resize does it: the platform's
// viewport and the screen record change, then the controller hears of it. The headless platform
// keeps its start size, so the record is set here to the size a window would report.
// The top of the menu scene's button row, from the buttons as they stand now.
std::optional<float> buttonsTop() {
  std::optional<float> top;
  for (const frame::CGUIButton* button : frame::getButtons()) top = std::min(top.value_or(button->rect().y), button->rect().y);
  return top;
}

void reshapeTo(engine::Engine& engine, CMenuController& c, float width, float height) {
  engine::Gui& gui = engine.gui();
  gui.setUiDimensions(0.0f, 0.0f, 1024.0f, 1024.0f * height / width);
  gui.setViewport(0.0f, (static_cast<float>(engine.platform().screenHeight()) - height) / 2.0f, width, height);
  state::_systemCallback("screen_resize");
  Screen.width = width;
  Screen.height = height;
  Screen.aspect = width / height;
  c.screenResized();
}

TEST_F(LayoutGame, ResizeToSquareAndBackRedoesTheMenuLayout) {
  start(576, 1024);
  if (HasFatalFailure()) return;
  CMenuController& c = *controller();
  ASSERT_TRUE(c.camera);
  ASSERT_EQ(c.heroFigures.selectableHeros.size(), 2u);
  const float tallFigureY = c.heroFigures.selectableHeros[0]->position().y;
  EXPECT_FLOAT_EQ(c.camera->position().z, 1600.0f);
  EXPECT_FLOAT_EQ(c.mainMenu().heroRowY(), 80.0f);

  EXPECT_EQ(c.mainMenu().buttonRowTop(), buttonsTop());
  reshapeTo(*engine_, c, 576.0f, 576.0f);

  EXPECT_TRUE(Screen.square());
  EXPECT_EQ(c.mainMenu().buttonRowTop(), buttonsTop()) << "the replay camera stands above the row";
  EXPECT_FLOAT_EQ(c.mainMenu().heroRowY(), -80.0f);
  EXPECT_FLOAT_EQ(c.mainMenu().arrowSize(), 200.0f);
  EXPECT_FLOAT_EQ(c.camera->position().z, 1000.0f);
  const auto* view = c.camera->get<engine::Camera>();
  ASSERT_NE(view, nullptr);
  const float squareRowY = view->guiToPlane({0.0f, c.mainMenu().heroRowY()}).y;
  for (const engine::ObjectPtr& figure : c.heroFigures.selectableHeros)
    EXPECT_NEAR(figure->position().y, squareRowY, 0.5f);
  EXPECT_GT(std::abs(squareRowY - tallFigureY), 1.0f) << "the figures should have moved with the row";

  // Back to the tall screen the platform has.
  state::_systemCallback("setup_viewport");
  state::_systemCallback("screen_resize");
  EXPECT_FALSE(Screen.square());
  EXPECT_FLOAT_EQ(c.mainMenu().heroRowY(), 80.0f);
  EXPECT_FLOAT_EQ(c.camera->position().z, 1600.0f);
  EXPECT_NE(c.mainMenu().title(), nullptr);
  EXPECT_EQ(c.mainMenu().buttonRowTop(), buttonsTop());
  for (const engine::ObjectPtr& figure : c.heroFigures.selectableHeros)
    EXPECT_NEAR(figure->position().y, tallFigureY, 0.5f);
}

// A menu entered on a square screen has no title; the screen turned tall brings it.
TEST_F(LayoutGame, AScreenTurnedTallBringsTheTitle) {
  start(1000, 1000);
  if (HasFatalFailure()) return;
  CMenuController& c = *controller();
  EXPECT_EQ(c.mainMenu().title(), nullptr);
  reshapeTo(*engine_, c, 576.0f, 1024.0f);
  EXPECT_FALSE(Screen.square());
  EXPECT_NE(c.mainMenu().title(), nullptr);
  EXPECT_FLOAT_EQ(c.mainMenu().heroRowY(), 80.0f);
}

TEST(GameFont, ShowsTheApostrophe) {
  EXPECT_NE(std::string(frame::kGameFontGlyphs).find('\''), std::string::npos);
}

// The menu's round controls (the scene buttons, each grown by its tenth while held, and the
// replay camera of a device that records) never touch one another nor the wobbling play button,
// on any screen.
TEST_F(LayoutGame, RoundButtonsStandClearOfEachOtherAndOfThePlayButton) {
  onEveryShape([&](const Shape& shape) {
    const std::vector<frame::CGUIButton*> buttons = frame::getButtons();
    ASSERT_GE(buttons.size(), 4u);
    std::vector<std::pair<std::string, engine::GuiRect>> round;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const engine::GuiRect r = buttons[i]->rect();
      round.emplace_back("button " + std::to_string(i),
                         engine::GuiRect{r.x - r.width * 0.05f, r.y - r.height * 0.05f, r.width * 1.1f, r.height * 1.1f});
    }
    const std::optional<float> rowTop = buttonsTop();
    EXPECT_EQ(controller()->mainMenu().buttonRowTop(), rowTop) << "where the camera is drawn";
    const engine::GuiRect camera = frame::MainMenuScreen::replayCameraRect(rowTop);
    round.emplace_back("replay camera", camera);
    for (std::size_t i = 0; i < round.size(); ++i) {
      for (std::size_t j = i + 1; j < round.size(); ++j)
        EXPECT_FALSE(near(round[i].second, round[j].second)) << round[i].first << " " << describe(round[i].second)
                                                             << " meets " << round[j].first << " "
                                                             << describe(round[j].second);
      for (int step = 0; step < 64; ++step) {
        const double t = step * (2.0 * 3.14159265 / 10.0) / 64.0;  // one whole wobble
        const engine::GuiRect play =
            frame::MainMenuScreen::playButtonRect(shape.square, static_cast<float>(Screen.max.y), t);
        EXPECT_FALSE(near(round[i].second, play)) << round[i].first << " " << describe(round[i].second)
                                                  << " meets the play button " << describe(play);
      }
    }
    EXPECT_TRUE(insideScreen(camera, "replay camera"));
  });
}

// The statistics rows stay inside the screen and no label runs into its value, however long a
// player has played; a total of no time still shows one.
TEST_F(LayoutGame, StatisticsRowsStayInsideTheScreenAndOffTheirValues) {
  onEveryShape([&](const Shape&) {
    ASSERT_TRUE(frame::gameFontNS);
    const engine::Font& font = *frame::gameFontNS;
    frame::CTrackedTable& saved = state::savedgame();
    for (double total : {0.0, 3725.0, 99.0 * 86400.0 + 23.0 * 3600.0 + 59.0 * 60.0 + 59.0}) {
      saved.set("gamesPlayed", total > 0.0 ? 123456789.0 : 0.0);
      saved.set("totalGameTime", total);
      saved.set("totalGameTimeDoviro", total);
      saved.set("totalBamboo", total * 1000.0);
      const auto rows = OptionsScreen::statisticsRows(font, saved, static_cast<float>(Screen.max.x));
      ASSERT_EQ(rows.size(), 4u);
      for (const OptionsScreen::StatisticsRow& row : rows) {
        SCOPED_TRACE(row.label + row.value);
        const engine::Vec2 label = font.measure(row.label, row.labelScale);
        const engine::Vec2 value = font.measure(row.value, row.valueScale);
        EXPECT_LE(row.labelAt.x + label.x, row.valueAt.x - 8.0f) << "the label runs into its value";
        EXPECT_TRUE(insideScreen({row.labelAt.x, row.labelAt.y, label.x, label.y}, "label"));
        EXPECT_TRUE(insideScreen({row.valueAt.x, row.valueAt.y, value.x, value.y}, "value"));
        EXPECT_GT(row.value.size(), 2u) << "a value follows the colon";
      }
      if (total == 0.0) {
        EXPECT_EQ(rows[1].value, ": 0 sec");
        EXPECT_EQ(rows[2].label, "with Doviro");
        EXPECT_EQ(rows[2].value, ": 0 sec");
      }
    }
  });
}

// On vehicle selection every craft's name stands clear of the bars and their labels ("Fuel
// efficiency" the widest), centred, at its own size wherever they do not share its line.
TEST_F(LayoutGame, CraftNamesStandClearOfTheBars) {
  onEveryShape([&](const Shape&) {
    const engine::Font& font = *frame::gameFontNS;
    const float left = static_cast<float>(Screen.min.x), bottom = static_cast<float>(Screen.max.y);
    const engine::GuiRect bars = frame::VehicleSelectionScreen::craftBarsArea(font, left, bottom);
    EXPECT_GT(bars.x + bars.width, left + 16.0f + font.measure("Fuel efficiency", 1.2f).x - 0.01f);
    const bool sharedLine = bars.y < 250.0f + font.lineHeight() * 1.8f;
    for (int craft = 1; craft <= entities::vehicleCount; ++craft) {
      const std::string& desc = entities::vehicleInfo(craft).desc;
      const frame::VehicleSelectionScreen::CraftName name = frame::VehicleSelectionScreen::craftName(font, desc, left, bottom);
      const engine::Vec2 size = font.measure(desc, name.scale);
      const engine::GuiRect drawn{name.x, name.y, size.x, size.y};
      EXPECT_FALSE(near(drawn, bars, 16.0f)) << desc << " " << describe(drawn) << " by the bars " << describe(bars);
      EXPECT_NEAR(name.x + size.x / 2.0f, 0.0f, 0.01f) << desc << " stays centred";
      if (!sharedLine) {
        EXPECT_FLOAT_EQ(name.scale, 1.8f) << desc;
      }
    }
  });
}

// The Doviro offer's title stands clear of the "NO ADS" badge beside it and inside the screen.
TEST_F(LayoutGame, DoviroTitleStandsClearOfTheBadge) {
  onEveryShape([&](const Shape&) {
    const engine::Font& font = *frame::gameFontNS;
    const float left = static_cast<float>(Screen.min.x), right = static_cast<float>(Screen.max.x);
    const engine::GuiRect badge{left, -405.0f, 400.0f, 400.0f};
    for (bool withBadge : {true, false}) {
      const DoviroOfferScreen::Title title = DoviroOfferScreen::title(font, withBadge, left, right);
      const engine::Vec2 size = font.measure(DoviroOfferScreen::titleText, title.scale);
      const engine::GuiRect drawn{title.x, -380.0f, size.x, size.y};
      if (withBadge) {
        EXPECT_FALSE(near(drawn, badge, 8.0f)) << describe(drawn);
      }
      EXPECT_TRUE(insideScreen(drawn, withBadge ? "title beside the badge" : "title alone"));
      if (!withBadge) {
        EXPECT_NEAR(title.x + size.x / 2.0f, 0.0f, 0.01f) << "alone it is centred";
      }
    }
  });
}

// The game-over panel's two dark bands meet: no strip of the world shows between them.
TEST(GameOverPanel, BandsMeet) {
  const frame::GameOverLayout layout = frame::gameOverLayout();
  EXPECT_FLOAT_EQ(layout.upperBand.top + layout.upperBand.height, layout.buttonBand.top);
  EXPECT_FLOAT_EQ(layout.upperBand.top, -640.0f);
  // The big buttons stand on the lower band.
  EXPECT_GE(layout.back.y, layout.buttonBand.top);
  EXPECT_LE(layout.back.y + layout.back.height, layout.buttonBand.top + layout.buttonBand.height);
}

}  // namespace
