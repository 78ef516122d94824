/*
 * Builds the game's screens once and finds the one for a state. One list owns the screens and a
 * map points from states into it, so two states can share a single screen and its fields; a few
 * screens are also kept by concrete type for the controller to reach directly.
 */
#include "components/gamescreens.h"

#include "components/dialogscreens.h"
#include "components/doviroscreen.h"
#include "components/flighthud.h"
#include "components/galleryscreen.h"
#include "components/gameoverscreen.h"
#include "components/gemshopscreen.h"
#include "components/mainmenuscreen.h"
#include "components/optionsscreen.h"
#include "components/vehicleselectionscreen.h"
#include "frame/action.h"

namespace frame {

using state::GameState;

template <class S>
S& GameScreens::add(CMenuController& game, std::initializer_list<GameState> states) {
  auto screen = std::make_unique<S>(game);
  S& made = *screen;
  // The list holds pointers, so made stays valid when the list grows and moves them; the map and
  // the typed members rely on that.
  screens_.push_back(std::move(screen));
  for (GameState s : states) screenOfState_[s] = &made;
  return made;
}

GameScreens::GameScreens(CMenuController& game) {
  mainMenu_ = &add<MainMenuScreen>(game, {GameState::menu, GameState::menuFade});
  vehicleSelection_ = &add<VehicleSelectionScreen>(game, {GameState::chooseVehicle, GameState::vehiclesFade});
  add<OptionsScreen>(game, {GameState::options});
  add<DoviroOfferScreen>(game, {GameState::unlockDoviro});
  add<GameOverScreen>(game, {GameState::gameOver});
  add<PauseScreen>(game, {GameState::paused});
  message_ = &add<MessageScreen>(game, {GameState::message});
  add<NoCoinsScreen>(game, {GameState::noCoins});
  add<NoGemsScreen>(game, {GameState::noGems});
  add<GemShopScreen>(game, {GameState::suggestBuy});
  add<FlightHud>(game, {GameState::flight, GameState::tobbinTouched});
  gallery_ = &add<GalleryScreen>(game, {GameState::gallery});
}

// Defined here, where GameScreen is complete, because unique_ptr needs that to delete it.
GameScreens::~GameScreens() = default;

void GameScreens::load() {
  for (const std::unique_ptr<GameScreen>& screen : screens_) screen->load();
}

GameScreen* GameScreens::screenFor(GameState s) const {
  const auto found = screenOfState_.find(s);
  return found == screenOfState_.end() ? nullptr : found->second;
}

}  // namespace frame
