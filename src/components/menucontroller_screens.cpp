// The screens of their own: made with the controller, their textures bound with its shaders,
// the one drawn for each game state, and the menu's way into the options.

#include <memory>

#include "components/dialogscreens.h"
#include "components/doviroscreen.h"
#include "components/flighthud.h"
#include "components/galleryscreen.h"
#include "components/gameoverscreen.h"
#include "components/gemshopscreen.h"
#include "components/menucontroller.h"
#include "components/optionsscreen.h"
#include "state/gamestate.h"

namespace frame {

using state::GameState;

template <class S>
void CMenuController::addScreen(std::initializer_list<GameState> states) {
  screens_.push_back(std::make_unique<S>(*this));
  for (GameState s : states) screenOfState_[s] = screens_.back().get();
}

void CMenuController::makeScreens() {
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

void CMenuController::showOptions() {
  if (state::currentState() != GameState::menu) return;
  leaveMenuForScreen();
  state::setState(GameState::options);
}

void CMenuController::wireOptionsButton() {
  wireSceneButton("OptionsButton", [] {
    if (globalMenuController) globalMenuController->showOptions();
  });
}

}  // namespace frame
