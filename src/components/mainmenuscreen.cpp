/*
 * Draws the main menu afresh each frame and turns taps into calls on the game controller. load
 * binds the pictures and takes the layout and the button row's top, so it must run before draw and
 * again when the screen changes shape. draw works out its rectangles from the screen limits and
 * the world time, which alone drives the wobbles. An arrow tap reaches bringHeroToFocus, which
 * saves the choice, starts the slides and blocks further changes until a queued call wakes the
 * hero in focus.
 */
#include "components/mainmenuscreen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "components/gascontroller.h"
#include "components/scenebuttons.h"
#include "frame/GUIButton.h"
#include "components/menucontroller.h"
#include "components/textbutton.h"
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/gui/Gui.h"
#include "entities/herofigure.h"
#include "frame/Screen.h"
#include "frame/action.h"
#include "frame/easing.h"
#include "frame/fonts.h"
#include "frame/moveaction.h"
#include "frame/sound.h"
#include "platform/Log.h"
#include "services/replays.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace frame {

using engine::Engine;

namespace {

constexpr float kTitleWidth = 874.0f;
constexpr float kTitleHeight = 440.0f;
// The title's top is the larger of this and 140 under the screen's top edge: an edge at -900 gives
// max(-620, -760) = -620, an edge at -700 gives -560.
constexpr float kTitleHighestTop = -620.0f;
constexpr float kTitleBelowTop = 140.0f;
constexpr float kEdgeGap = 16.0f;

constexpr float kPlayTop = 350.0f;
constexpr float kPlaySquareTop = 50.0f;
constexpr float kPlayBottomGap = 128.0f;
constexpr float kPlayWidth = 311.4f;
constexpr float kPlayHeight = 309.6f;
constexpr double kPlayWobble = 3.0;

constexpr double kMoreGamesAfter = 10.0;
constexpr float kMoreGamesTop = 30.0f;
constexpr float kMoreGamesWidth = 300.0f;
constexpr float kMoreGamesHeight = 110.0f;
constexpr float kMoreGamesScale = 2.0f;
// The maker's vendor page in BlackBerry World, where "More games" leads.
const char* const kVendorPageUrl = "appworld://vendor/aerobolt";

// The replay camera near the lower left corner.
constexpr float kCameraSide = 160.0f;
constexpr float kCameraFromLeft = 80.0f;
constexpr float kCameraAboveBottom = 342.0f;
// At least this much room between the camera and the round buttons' row, a held button's growth
// (a twentieth of its 150 each way) counted.
constexpr float kCameraAboveButtons = 20.0f + 7.5f;

// The hero row.
constexpr double kSlideSeconds = 0.3;
// The arrows stand this far from the middle and sway by the wobble.
constexpr float kArrowReach = 450.0f;
constexpr double kWobbleAmplitude = 2.0;
constexpr double kWobbleSpeed = 3.0 * std::numbers::pi;
// Square screens lift the arrows above the figures' heads.
constexpr float kSquareArrowLift = 90.0f;
// The invisible tap area over a locked Doviro.
constexpr float kLockTapWidth = 256.0f;
constexpr float kLockTapLift = 20.0f;
// An arrow size of 232 makes the area about 331 high.
constexpr float kLockTapHeightFactor = 1.0f / 0.7f;

// An invisible button: no skin, no label.
bool tapped(const engine::GuiRect& area) {
  // The skins stay set on the Gui between buttons, so both are cleared here or the last button's
  // picture would appear. They are left cleared, and a later button has to set its own.
  engine::Gui& gui = Engine::instance().gui();
  gui.setButtonSkin(nullptr);
  gui.setButtonPressedSkin(nullptr);
  return gui.button(area.x, area.y, area.width, area.height, "") == engine::ButtonState::Clicked;
}

// Any saved value other than Doviro's number counts as Tobbin, so callers get one of the two
// heroes whatever the save holds.
int selectedHero() {
  return state::savedgame().amount("selectedHero") == entities::doviroHero ? entities::doviroHero
                                                                           : entities::tobbinHero;
}

}  // namespace

MenuLayout menuLayout(bool squareScreen) {
  if (squareScreen) return {-80.0f, 200.0f};
  return {-40.0f + 120.0f, 232.0f};
}

// Defined here because the header only forward-declares CAction, and destroying the slides'
// unique_ptrs needs the complete type.
MainMenuScreen::~MainMenuScreen() = default;

void MainMenuScreen::load() {
  // The shape is stored so that draw and the hero row keep to the layout chosen here until the
  // next load, even if the screen changes in between.
  square_ = Screen.square();
  layout_ = menuLayout(square_);
  // A screen that turned tall needs the title; one that turned square keeps it unused.
  if (!square_) title_ = texture("title");
  start_ = texture("play_03");
  left_ = texture("button_left_01");
  right_ = texture("button_right_01");
  longButton_ = texture("long_button");
  camera_ = texture("cam_button");
  // The button row's top for the camera above it: the buttons stand where the scene and the
  // screen's shape put them, so it is taken here rather than found again every frame.
  buttonRowTop_.reset();
  // GUI y grows downwards, so the smallest y is the highest button. The first button seeds the
  // minimum through value_or: tops of 500 and 480 give 480, and without buttons the value stays
  // empty.
  for (const CGUIButton* button : getButtons())
    buttonRowTop_ = std::min(buttonRowTop_.value_or(button->rect().y), button->rect().y);
}

engine::GuiRect MainMenuScreen::playButtonRect(bool squareScreen, float screenBottom, double t) {
  // With the screen's bottom at 800 the limit is 800 - 128 - 311.4 = 360.6 and the top stays at
  // 350; with the bottom at 640 it rises to 200.6.
  const float top = std::min(squareScreen ? kPlaySquareTop : kPlayTop, screenBottom - kPlayBottomGap - kPlayWidth);
  // The sum of the sines stays within 2, so w stays within 6 units either way. What the width
  // loses the height gains, and moving the corner by half of w keeps the button's centre still
  // while it squashes and stretches.
  const auto w = static_cast<float>(kPlayWobble * (std::sin(20.0 * t) + std::sin(10.0 * t)));
  return {-kPlayWidth / 2.0f + w / 2.0f, top - w / 2.0f, kPlayWidth - w, kPlayHeight + w};
}

// The centre is 80 from the left edge and the side is 160, so the picture touches that edge. With
// the screen's bottom at 640 the centre's y is 298; a button row whose top is at 380 lifts it to
// 380 - 27.5 - 80 = 272.5. A row further down changes nothing.
engine::GuiRect MainMenuScreen::replayCameraRect(std::optional<float> buttonRowTop) {
  const float cx = static_cast<float>(Screen.min.x) + kCameraFromLeft;
  float cy = static_cast<float>(Screen.max.y) - kCameraAboveBottom;
  if (buttonRowTop) cy = std::min(cy, *buttonRowTop - kCameraAboveButtons - kCameraSide / 2.0f);
  return {cx - kCameraSide / 2.0f, cy - kCameraSide / 2.0f, kCameraSide, kCameraSide};
}

bool MainMenuScreen::showsMoreGames(const std::string& deviceKind, bool squareScreen, double gamesPlayed) {
  return deviceKind == "BB10 Phone" && !squareScreen && gamesPlayed > kMoreGamesAfter;
}

void MainMenuScreen::draw() {
  Engine& engine = Engine::instance();
  engine::Gui& gui = engine.gui();
  if (!square_ && title_) {
    const float top = std::max(kTitleHighestTop, static_cast<float>(Screen.min.y) + kTitleBelowTop);
    gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
    gui.rect(-kTitleWidth / 2.0f, top, kTitleWidth, kTitleHeight, title_);
    gui.popColor();
  }

  const engine::GuiRect moreGames{-kMoreGamesWidth / 2.0f, static_cast<float>(Screen.min.y) + kMoreGamesTop,
                                  kMoreGamesWidth, kMoreGamesHeight};
  // drawTextButton both draws the button and reports its click, so the test before it also decides
  // whether the button appears at all.
  if (showsMoreGames(engine.platform().deviceKind(), square_, state::savedgame().amount("gamesPlayed")) &&
      drawTextButton("More games", moreGames, moreGames, kMoreGamesScale, longButton_)) {
    keyBlop();
    if (!engine.platform().openUrl(kVendorPageUrl)) platform::log("Could not open", kVendorPageUrl);
  }

  game().drawGems(static_cast<float>(Screen.min.y) + kEdgeGap);
  game().drawCoins();

  game().heroFigures.headUpdate();
  drawHeroRow();

  const engine::GuiRect play = playButtonRect(square_, static_cast<float>(Screen.max.y), engine.worldTime());
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.setButtonSkin(start_);
  gui.setButtonPressedSkin(nullptr);
  // The click is kept until the colour has been popped, so the push and pop are balanced before
  // the game moves on to another screen.
  const bool playAsked = isClick(gui.button(play.x, play.y, play.width, play.height, "", engine::Focus::Main));
  gui.popColor();
  if (playAsked) {
    keyBlop();
    game().startChooseVehicle();
  }
  drawReplayCamera();
}

void MainMenuScreen::drawReplayCamera() {
  Engine& engine = Engine::instance();
  if (!services::deviceRecords(engine.platform().deviceKind())) return;
  engine::Gui& gui = engine.gui();
  // The row's top is the one found by load, while the screen limits are read anew in each frame.
  const engine::GuiRect at = replayCameraRect(buttonRowTop_);
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  // Only the picture rocks, by at most 0.01 either way; the tap area below it stays upright and
  // still.
  gui.rectRotated(at.x + at.width / 2.0f, at.y + at.height / 2.0f, at.width, at.height,
                  static_cast<float>(0.01 * std::sin(10.0 * engine.worldTime())), camera_);
  gui.setButtonSkin(nullptr);
  gui.setButtonPressedSkin(nullptr);
  const bool tapped = isClick(gui.button(at.x, at.y, at.width, at.height, ""));
  gui.popColor();
  if (!tapped) return;
  keyBlop();
  game().openGallery();
}

// Pure geometry, without drawing or input. On a tall screen the row is at 80 and the arrow size
// 232, so y is 80 - 116 = -36; a square screen gives -80 - 100 - 90 = -270. The wobble is added on
// the left and subtracted on the right, so both arrows would move towards the middle together.
MainMenuScreen::HeroRowLayout MainMenuScreen::heroRowLayout(int selected, bool doviroLocked, double t) const {
  const float arrow = layout_.arrowSize;
  const float wobble = static_cast<float>(kWobbleAmplitude * std::sin(kWobbleSpeed * t));
  float y = layout_.heroRowY - arrow / 2.0f;
  if (square_) y -= kSquareArrowLift;
  HeroRowLayout row;
  // At rest on a tall screen the picture spans x -334 to -218 and the tap area -682 to -102. That
  // reaches past the left edge of the lock's area at -128, so the two overlap when Doviro is
  // locked.
  if (selected > entities::tobbinHero) {
    const float xL = -kArrowReach + wobble;
    row.left = HeroArrow{{xL + arrow / 2.0f, y, arrow / 2.0f, arrow},
                         {xL - arrow, y - arrow / 2.0f, 2.5f * arrow, 2.0f * arrow}};
  }
  if (selected == entities::tobbinHero) {
    // The mirror image of the left arrow: at rest on a tall screen the picture spans 218 to 334,
    // and the tap area starts at the same inner edge and runs out to 914.
    const float xR = kArrowReach - arrow - wobble;
    row.right = HeroArrow{{xR, y, arrow / 2.0f, arrow}, {xR, y - arrow / 2.0f, 3.0f * arrow, 2.0f * arrow}};
  }
  if (selected == entities::doviroHero && doviroLocked)
    row.lockedDoviro =
        engine::GuiRect{-kLockTapWidth / 2.0f, y - kLockTapLift, kLockTapWidth, arrow * kLockTapHeightFactor};
  return row;
}

// The layout is computed once, before any tap is handled, so a tap that changes the selection
// shows in the arrows from the next frame on.
void MainMenuScreen::drawHeroRow() {
  if (game().heroFigures.selectableHeros.empty()) return;
  engine::Gui& gui = Engine::instance().gui();
  const HeroRowLayout row = heroRowLayout(selectedHero(), entities::isHeroLocked(entities::doviroHero),
                                          Engine::instance().worldTime());
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  if (row.left) {
    gui.rect(row.left->picture.x, row.left->picture.y, row.left->picture.width, row.left->picture.height, left_);
    if (tapped(row.left->tapArea)) {
      keyBlop();
      bringHeroToFocus(entities::tobbinHero);
    }
  }
  if (row.right) {
    gui.rect(row.right->picture.x, row.right->picture.y, row.right->picture.width, row.right->picture.height, right_);
    if (tapped(row.right->tapArea)) {
      keyBlop();
      bringHeroToFocus(entities::doviroHero);
    }
  }
  // The focus may just have moved to Tobbin: the lock's tap area was laid out for Doviro.
  if (row.lockedDoviro && selectedHero() == entities::doviroHero && tapped(*row.lockedDoviro)) {
    keyBlop();
    state::setState(state::GameState::unlockDoviro);
    game().leaveMenuForScreen();
  }
  gui.popColor();
}

void MainMenuScreen::bringHeroToFocus(int hero) {
  std::vector<engine::ObjectPtr>& figures = game().heroFigures.selectableHeros;
  // Two figures are needed because both slide. Refusing here leaves the saved selection untouched.
  if (changeStarting_ || hero == selectedHero() || figures.size() < 2) return;
  // Saved before the slides are built, since the arrows and the queued call below read the
  // selection back from the save.
  state::savedgame().set("selectedHero", hero);
  changeStarting_ = true;

  // Each figure slides to its rest place for the new selection rather than by the distance
  // between them: a reversal mid-slide then still ends 1600 apart with the hero at x 0.
  heroSlides_.clear();
  for (std::size_t i = 0; i < figures.size(); ++i) {
    // The index is made an int first because the result can be negative, which an unsigned value
    // would wrap. With Doviro (2) in focus, figure 0 rests one spacing to the left (0 + 1 - 2 =
    // -1) and figure 1 at 0; with Tobbin (1) they rest at 0 and one spacing to the right.
    const float restX = entities::HeroFigures::figureSpacing * static_cast<float>(static_cast<int>(i) + 1 - hero);
    auto slide = std::make_unique<CMoveAction2>(figures[i], engine::Vec2{restX, figures[i]->position().y},
                                                kSlideSeconds, EASING_OUT);
    slide->start();
    heroSlides_.push_back(std::move(slide));
  }

  // The flag is cleared by this call and not by the end of the slides, which is why a new change
  // can begin while figures still move. The hero and its lock are read when the call runs, not
  // when it is queued.
  game().run(
      [this] {
        changeStarting_ = false;
        game().heroFigures.bringToLife(
            entities::liveHero(selectedHero(), entities::isHeroLocked(entities::doviroHero)));
      },
      0.0, "heroFocus");
}

// The saved selection stays. Clearing the flag matters because bringHeroToFocus refuses every
// change while it is set.
void MainMenuScreen::leaveHeroRow() {
  heroSlides_.clear();
  changeStarting_ = false;
}

// The answer depends on where the camera stands and on the layout in force, so callers must settle
// both first.
std::optional<float> MainMenuScreen::heroRowWorldY(engine::SceneObject* camera) const {
  const auto* view = camera ? camera->get<engine::Camera>() : nullptr;
  if (!view) return std::nullopt;
  return view->guiToPlane({0.0f, heroRowY()}).y;
}

}  // namespace frame
