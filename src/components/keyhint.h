#pragma once
// The hints of the player's controls beside the buttons they work (frame/keycap draws them).
// Inside onRenderGUI only.

#include <string>

#include "engine/render/Shader.h"
#include "state/controls.h"

namespace frame {

// The key pictures the craft's button row shows beside its buttons, bound by load: a
// keyboard's (Q, O, P) where the player has one (the desktop) and on the square "BB10 Phone",
// whose keyboard sits under its screen; a game controller's while one is connected. Hints once
// bound stay.
struct KeyHintIcons {
  void load();
  // The picture of that asset name ("qkey", "xboxA", ...), or none.
  engine::ShaderPtr icon(const std::string& name) const;

  engine::ShaderPtr qButtonShader, oButtonShader, pButtonShader;
  engine::ShaderPtr aButtonShader, bButtonShader, lbButtonShader, rbButtonShader;
};

// Whether hints are shown: while a game controller is connected, and on a keyboard once the
// player used it.
bool keyHintsShown();
// The hint of the key that works the action on the device the player used last.
void drawControlHint(state::Control control, float x, float y, float width, float height);

}  // namespace frame
