#pragma once
// The GUI coordinate space and its mapping to the screen. GUI units: origin at the centre of
// the UI area, x to the right, y downward; the UI area (set by the game, 1024 units across)
// fills the viewport (pixels of the screen, origin top-left). Touch coordinates are screen
// pixels divided by the platform's touch-to-screen scale.

#include "engine/core/Math.h"

namespace engine {

struct UiRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

struct GuiSpace {
  UiRect ui{0.0f, 0.0f, 1024.0f, 1024.0f};  // GUI units; (ui.x, ui.y) is the centre's GUI point
  UiRect viewport{0.0f, 0.0f, 1024.0f, 1024.0f};  // pixels
  float touchToScreenScale = 1.0f;

  // The usual space of a screen: the whole screen as viewport, 1024 units across and as high as
  // the screen's aspect makes it.
  static GuiSpace forScreen(float screenWidth, float screenHeight, float touchToScreenScale = 1.0f);

  Vec2 guiToScreen(Vec2 gui) const;
  Vec2 screenToGui(Vec2 screen) const;
  Vec2 guiToTouch(Vec2 gui) const;
  Vec2 touchToGui(Vec2 touch) const;
  // Screen pixels per GUI unit across (the GUI draws sizes with it).
  float pixelsPerUnitX() const { return viewport.width / ui.width; }
  float pixelsPerUnitY() const { return viewport.height / ui.height; }
};

}  // namespace engine
