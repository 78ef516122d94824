// The hero row of the main menu: two breathing arrows slide the focus between Tobbin and
// Doviro, and a tap on a locked Doviro opens her offer.

#include <cmath>
#include <numbers>

#include "frame/GUIButton.h"
#include "components/menucontroller.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "frame/easing.h"
#include "frame/sound.h"
#include "frame/moveaction.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace frame {

using engine::Engine;

namespace {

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
constexpr float kLockTapHeightFactor = 1.0f / 0.7f;

// An invisible button: no skin, no label.
bool tapped(const engine::GuiRect& area) {
  engine::Gui& gui = Engine::instance().gui();
  gui.setButtonSkin(nullptr);
  gui.setButtonPressedSkin(nullptr);
  return gui.button(area.x, area.y, area.width, area.height, "") == engine::ButtonState::Clicked;
}

int selectedHero() {
  return state::savedgame().amount("selectedHero") == entities::doviroHero ? entities::doviroHero
                                                                           : entities::tobbinHero;
}

}  // namespace

CMenuController::HeroRowLayout CMenuController::heroRowLayout(int selected, bool doviroLocked, double t) const {
  const float wobble = static_cast<float>(kWobbleAmplitude * std::sin(kWobbleSpeed * t));
  float y = heroRowY - arrowSize / 2.0f;
  if (aspect == 1.0) y -= kSquareArrowLift;
  HeroRowLayout row;
  if (selected > entities::tobbinHero) {
    const float xL = -kArrowReach + wobble;
    row.left = HeroArrow{{xL + arrowSize / 2.0f, y, arrowSize / 2.0f, arrowSize},
                         {xL - arrowSize, y - arrowSize / 2.0f, 2.5f * arrowSize, 2.0f * arrowSize}};
  }
  if (selected == entities::tobbinHero) {
    const float xR = kArrowReach - arrowSize - wobble;
    row.right = HeroArrow{{xR, y, arrowSize / 2.0f, arrowSize},
                          {xR, y - arrowSize / 2.0f, 3.0f * arrowSize, 2.0f * arrowSize}};
  }
  if (selected == entities::doviroHero && doviroLocked)
    row.lockedDoviro = engine::GuiRect{-kLockTapWidth / 2.0f, y - kLockTapLift, kLockTapWidth,
                                       arrowSize * kLockTapHeightFactor};
  return row;
}

void CMenuController::doHeroSelection() {
  if (heroFigures.selectableHeros.empty()) return;
  engine::Gui& gui = Engine::instance().gui();
  const HeroRowLayout row = heroRowLayout(selectedHero(), entities::isHeroLocked(entities::doviroHero),
                                          Engine::instance().worldTime());
  gui.setColor(1.0f, 1.0f, 1.0f, 1.0f);
  if (row.left) {
    gui.rect(row.left->picture.x, row.left->picture.y, row.left->picture.width, row.left->picture.height, leftButton);
    if (tapped(row.left->tapArea)) {
      keyBlop();
      bringHeroToFocus(entities::tobbinHero);
    }
  }
  if (row.right) {
    gui.rect(row.right->picture.x, row.right->picture.y, row.right->picture.width, row.right->picture.height,
             rightButton);
    if (tapped(row.right->tapArea)) {
      keyBlop();
      bringHeroToFocus(entities::doviroHero);
    }
  }
  // The focus may just have moved to Tobbin: the lock's tap area was laid out for Doviro.
  if (row.lockedDoviro && selectedHero() == entities::doviroHero && tapped(*row.lockedDoviro)) {
    keyBlop();
    state::setState(state::GameState::unlockDoviro);
    leaveMenuForScreen();
  }
}

void CMenuController::bringHeroToFocus(int hero) {
  std::vector<engine::ObjectPtr>& figures = heroFigures.selectableHeros;
  if (!heroSelector.empty() || hero == selectedHero() || figures.size() < 2) return;
  state::savedgame().set("selectedHero", hero);
  heroSelector = "transition";

  // Each figure slides to its rest place for the new selection rather than by the distance
  // between them: a reversal mid-slide then still ends 1600 apart with the hero at x 0.
  heroSlides_.clear();
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const float restX = entities::HeroFigures::figureSpacing * static_cast<float>(static_cast<int>(i) + 1 - hero);
    auto slide = std::make_unique<CMoveAction2>(figures[i], engine::Vec2{restX, figures[i]->position().y},
                                                kSlideSeconds, EASING_OUT);
    slide->start();
    heroSlides_.push_back(std::move(slide));
  }

  run(
      [this] {
        heroSelector.clear();
        heroFigures.bringToLife(
            entities::liveHero(selectedHero(), entities::isHeroLocked(entities::doviroHero)));
      },
      0.0, "heroFocus");
}

void CMenuController::leaveMenuForScreen() {
  // A return to the menu may still be fading the buttons in.
  buttonFades_.clear();
  for (CGUIButton* button : getButtons()) {
    button->active = false;
    button->alpha = 0.0f;
  }
  heroSlides_.clear();
  heroSelector.clear();
  heroFigures.destroyFigures();
}

}  // namespace frame
