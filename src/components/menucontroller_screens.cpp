// The screens: made with the controller, their textures bound with its shaders, the one drawn
// for each game state; the ways from the menu into its screens and the operations the screens
// carry out.

#include <memory>

#include "components/dialogscreens.h"
#include "components/doviroscreen.h"
#include "components/flighthud.h"
#include "components/galleryscreen.h"
#include "components/gameoverscreen.h"
#include "components/gemshopscreen.h"
#include "components/mainmenuscreen.h"
#include "components/menucontroller.h"
#include "components/optionsscreen.h"
#include "components/vehicleselectionscreen.h"
#include "frame/GUIButton.h"
#include "frame/action.h"
#include "state/gamestate.h"

namespace frame {

using state::GameState;

template <class S>
S& CMenuController::addScreen(std::initializer_list<GameState> states) {
  auto screen = std::make_unique<S>(*this);
  S& made = *screen;
  screens_.push_back(std::move(screen));
  for (GameState s : states) screenOfState_[s] = &made;
  return made;
}

void CMenuController::makeScreens() {
  mainMenu_ = &addScreen<MainMenuScreen>({GameState::menu, GameState::menuFade});
  vehicleSelection_ = &addScreen<VehicleSelectionScreen>({GameState::chooseVehicle, GameState::vehiclesFade});
  addScreen<OptionsScreen>({GameState::options});
  addScreen<DoviroOfferScreen>({GameState::unlockDoviro});
  addScreen<GameOverScreen>({GameState::gameOver});
  addScreen<PauseScreen>({GameState::paused});
  addScreen<MessageScreen>({GameState::message});
  addScreen<NoCoinsScreen>({GameState::noCoins});
  addScreen<NoGemsScreen>({GameState::noGems});
  addScreen<GemShopScreen>({GameState::suggestBuy});
  addScreen<FlightHud>({GameState::flight, GameState::tobbinTouched});
  addScreen<GalleryScreen>({GameState::gallery});
}

void CMenuController::loadScreens() {
  for (const std::unique_ptr<GameScreen>& screen : screens_) screen->load();
}

GameScreen* CMenuController::screenFor(GameState s) const {
  const auto found = screenOfState_.find(s);
  return found == screenOfState_.end() ? nullptr : found->second;
}

void CMenuController::leaveMenuForScreen() {
  // A return to the menu may still be fading the buttons in.
  buttonFades_.clear();
  for (CGUIButton* button : getButtons()) {
    button->active = false;
    button->alpha = 0.0f;
  }
  mainMenu_->leaveHeroRow();
  heroFigures.destroyFigures();
}

void CMenuController::startChooseVehicle() {
  if (state::currentState() != GameState::menu) return;
  state::setState(GameState::chooseVehicle);
  leaveMenuForScreen();
  vehicleSelection_->setUp();
}

void CMenuController::setupVehicleSelection() { vehicleSelection_->setUp(); }
void CMenuController::shutdownVehicleSelection() { vehicleSelection_->shutDown(); }
void CMenuController::scrollToVehicle(int target) { vehicleSelection_->scrollTo(target); }
void CMenuController::unlockVehicle() { vehicleSelection_->unlock(); }
void CMenuController::bringHeroToFocus(int hero) { mainMenu_->bringHeroToFocus(hero); }

void CMenuController::showOptions() {
  if (state::currentState() != GameState::menu) return;
  leaveMenuForScreen();
  state::setState(GameState::options);
}

}  // namespace frame
