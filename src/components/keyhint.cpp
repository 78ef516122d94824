#include "components/keyhint.h"

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "frame/keycap.h"

namespace frame {

bool keyHintsShown() {
  engine::Engine& engine = engine::Engine::instance();
  const engine::Input& input = engine.input();
  return input.controllerCount() > 0 ||
         (engine.platform().hasKeyboard() && input.lastDevice() == engine::InputDevice::Keyboard);
}

void drawControlHint(state::Control control, float x, float y, float width, float height) {
  if (keyHintsShown()) drawKeyHint(state::hintKey(control), x, y, width, height);
}

}  // namespace frame
