// What the controller draws each frame: the screen of the current state with the controller
// pointer, then the white fade and the peep-hole over everything.

#include "components/gamescreen.h"
#include "components/menucontroller.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "frame/pointer.h"
#include "state/controls.h"
#include "state/gamestate.h"

namespace frame {

using engine::Engine;

void CMenuController::onRenderGUI() {
  // An advert or a board over the game takes the whole screen and its input.
  if (overlays_.draw()) {
    Engine::instance().gui().focus().setScreen("overlay");
    return;
  }
  // The focus of keys and controller follows the screen of the state.
  engine::Gui& gui = Engine::instance().gui();
  gui.focus().setScreen(state::name(state::currentState()));
  gui.setFocusKeys(state::focusKeys());

  // The screen of the state the frame began in, even when its buttons change the state.
  using state::GameState;
  const GameState now = state::currentState();
  if (GameScreen* screen = screens_.screenFor(now)) screen->draw();
  saveNotice_.draw(white);

  // Whatever screen is up, the controller's pointer is moved and drawn once, last on it.
  doMousePointer();

  whiteFade_.draw(white);
  peepHole_.drawIfShown(white);
}

}  // namespace frame
