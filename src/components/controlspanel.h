#pragma once
// The options' panel of the player's controls: the key and the controller button of each
// rebindable action, each chosen by pressing its cell and then the new key or button (Escape or
// a tap elsewhere keeps the old one); "Restore defaults" puts the game's own back. What a
// rebinding did (bound, swapped with another action, refused and why) shows under the table.
// Changes live in the saved game at once and reach storage with the options' Close. Usable by
// pointer, keys alone and controller alone. While a joystick that no mapping knows is connected,
// "Map a controller" asks for its buttons one by one and hands the mapping to the platform,
// which keeps it. Inside onRenderGUI only.

#include <optional>
#include <string>
#include <utility>
#include <vector>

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
  // The table of the controls with its buttons.
  void drawTable();
  // The mapping of an unknown joystick, in place of the table while it runs.
  void drawMapping();
  // Takes the awaited button's input, or moves on; at the end hands the mapping over.
  void nextMappingStep(std::optional<std::string> source);

  engine::ShaderPtr longButton_, redButton_;
  bool open_ = false;
  std::optional<state::Control> capturing_;
  bool capturingPad_ = false;
  std::string outcome_;
  // The mapping in progress: the elements pressed so far (SDL's name -> the joystick's input)
  // and the step waited for; none while no mapping runs.
  std::optional<std::size_t> mappingStep_;
  std::vector<std::pair<std::string, std::string>> mapped_;
};

}  // namespace frame
