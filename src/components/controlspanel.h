#pragma once
// The options' panel of the player's controls: the key and the controller button of each
// rebindable action, each chosen by pressing its cell and then the new key or button (Escape or
// a tap elsewhere keeps the old one); "Restore defaults" puts the game's own back. What a
// rebinding did (bound, swapped with another action, refused and why) shows under the table.
// Changes live in the saved game at once and reach storage with the options' Close. Usable by
// pointer, keys alone and controller alone. Inside onRenderGUI only.

#include <optional>
#include <string>

#include "engine/render/Shader.h"
#include "state/controls.h"

namespace frame {

class ControlsPanel {
 public:
  // Binds the panel's pictures (the options' own).
  void load(engine::ShaderPtr longButton, engine::ShaderPtr redButton);

  bool isOpen() const { return open_; }
  // Opens the panel, waiting for nothing, with no outcome shown.
  void open();
  void close() { open_ = false; }
  // One frame of the open panel over the options' cover; closes itself on its Back.
  void draw();

  // The line under the table after a rebinding of control to shownKey, whose key before was
  // shownOld (both as shown), did what result says.
  static std::string outcomeText(state::Control control, const std::string& shownKey, const std::string& shownOld,
                                 const state::Rebinding& result);

 private:
  // Takes this frame's new key for the awaited cell, or gives up on Escape or a tap.
  void capture();

  engine::ShaderPtr longButton_, redButton_;
  bool open_ = false;
  std::optional<state::Control> capturing_;
  bool capturingPad_ = false;
  std::string outcome_;
};

}  // namespace frame
