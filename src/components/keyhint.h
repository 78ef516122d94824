#pragma once
// The hints of the player's controls beside the buttons they work (frame/keycap draws them).
// Inside onRenderGUI only.

#include <string>

#include "state/controls.h"

namespace frame {

// Whether hints are shown: while a game controller is connected, and on a keyboard once the
// player used it.
bool keyHintsShown();
// The hint of the key that works the action on the device the player used last.
void drawControlHint(state::Control control, float x, float y, float width, float height);

}  // namespace frame
