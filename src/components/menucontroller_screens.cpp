// The ways from the menu into its screens and the operations of the screens the controller
// carries out on them.

#include "components/galleryscreen.h"
#include "components/mainmenuscreen.h"
#include "components/menucontroller.h"
#include "components/vehicleselectionscreen.h"
#include "frame/GUIButton.h"
#include "frame/action.h"
#include "state/gamestate.h"

namespace frame {

using state::GameState;

void CMenuController::leaveMenuForScreen() {
  // A return to the menu may still be fading the buttons in.
  buttonFades_.stop();
  for (CGUIButton* button : getButtons()) {
    button->active = false;
    button->alpha = 0.0f;
  }
  mainMenu().leaveHeroRow();
  heroFigures.destroyFigures();
}

void CMenuController::startChooseVehicle() {
  if (state::currentState() != GameState::menu) return;
  state::setState(GameState::chooseVehicle);
  leaveMenuForScreen();
  vehicleSelection().setUp();
}

void CMenuController::setupVehicleSelection() { vehicleSelection().setUp(); }
void CMenuController::shutdownVehicleSelection() { vehicleSelection().shutDown(); }
void CMenuController::scrollToVehicle(int target) { vehicleSelection().scrollTo(target); }
void CMenuController::unlockVehicle() { vehicleSelection().unlock(); }
void CMenuController::bringHeroToFocus(int hero) { mainMenu().bringHeroToFocus(hero); }
void CMenuController::openGallery() { screens_.gallery().open(); }
void CMenuController::playRecording(const std::string& name, state::GameState returnState) {
  screens_.gallery().playRecording(name, returnState);
}

void CMenuController::showOptions() {
  if (state::currentState() != GameState::menu) return;
  leaveMenuForScreen();
  state::setState(GameState::options);
}

}  // namespace frame
