/*
 * Converts points by taking their offset from one rectangle's centre, scaling it and adding the
 * other's centre; touch coordinates go through screen pixels in both directions.
 */
#include "engine/gui/GuiSpace.h"

namespace engine {

GuiSpace GuiSpace::forScreen(float screenWidth, float screenHeight, float touchToScreenScale) {
  GuiSpace space;
  space.viewport = {0.0f, 0.0f, screenWidth, screenHeight};
  // A 2048 by 1536 screen gets 1024 by 768 units, so both axes have two pixels per unit; a width
  // of 0 skips the division and takes a square.
  space.ui = {0.0f, 0.0f, 1024.0f, screenWidth > 0.0f ? 1024.0f * screenHeight / screenWidth : 1024.0f};
  space.touchToScreenScale = touchToScreenScale;
  return space;
}

Vec2 GuiSpace::guiToScreen(Vec2 gui) const {
  return {viewport.x + viewport.width * 0.5f + (gui.x - ui.x) * pixelsPerUnitX(),
          viewport.y + viewport.height * 0.5f + (gui.y - ui.y) * pixelsPerUnitY()};
}

Vec2 GuiSpace::screenToGui(Vec2 screen) const {
  return {ui.x + (screen.x - viewport.x - viewport.width * 0.5f) / pixelsPerUnitX(),
          ui.y + (screen.y - viewport.y - viewport.height * 0.5f) / pixelsPerUnitY()};
}

Vec2 GuiSpace::guiToTouch(Vec2 gui) const {
  const Vec2 s = guiToScreen(gui);
  return {s.x / touchToScreenScale, s.y / touchToScreenScale};
}

Vec2 GuiSpace::touchToGui(Vec2 touch) const {
  return screenToGui({touch.x * touchToScreenScale, touch.y * touchToScreenScale});
}

}  // namespace engine
