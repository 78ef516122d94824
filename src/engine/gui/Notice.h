#pragma once
// A short message over everything the GUI draws, for a few seconds: what the platform did on the
// player's behalf outside the game's own screens (a screenshot saved, and where). Drawn by the
// engine after the components' GUI; main thread only.

#include <string>

#include "engine/gui/Font.h"

namespace engine {

class Gui;

class Notice {
 public:
  static constexpr double kSeconds = 3.0;

  // The font the notice is written in; without one it is not drawn (the log still has it).
  void setFont(FontPtr font) { font_ = std::move(font); }
  // Shows text from world time now for kSeconds, in place of any notice before it.
  void show(const std::string& text, double now);
  // The text showing at world time now; empty when none.
  const std::string& showing(double now) const;
  // Draws the notice along the foot of the UI area, outlined, at its own scale.
  void draw(Gui& gui, double now) const;

 private:
  FontPtr font_;
  std::string text_;
  double until_ = -1.0;
};

}  // namespace engine
