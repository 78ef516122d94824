// GUI space: 1024 units across, origin at the centre, y down, mapped onto the viewport.

#include <gtest/gtest.h>

#include "engine/gui/GuiSpace.h"

namespace {

using engine::GuiSpace;
using engine::Vec2;

TEST(GuiSpace, PortraitPhoneScreen) {
  // A 640 x 1136 screen with the whole screen as viewport: the UI is 1024 x 1817.6.
  GuiSpace s = GuiSpace::forScreen(640.0f, 1136.0f);
  EXPECT_FLOAT_EQ(s.ui.width, 1024.0f);
  EXPECT_NEAR(s.ui.height, 1817.6f, 1e-3f);

  struct Case {
    Vec2 screen, gui;
  };
  const Case cases[] = {
      {{0.0f, 0.0f}, {-512.0f, -908.8f}},
      {{640.0f, 1136.0f}, {512.0f, 908.8f}},
      {{320.0f, 568.0f}, {0.0f, 0.0f}},
      {{480.0f, 142.0f}, {256.0f, -681.6f}},
  };
  for (const Case& c : cases) {
    const Vec2 g = s.screenToGui(c.screen);
    EXPECT_NEAR(g.x, c.gui.x, 1e-3f);
    EXPECT_NEAR(g.y, c.gui.y, 1e-3f);
    const Vec2 back = s.guiToScreen(c.gui);
    EXPECT_NEAR(back.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(back.y, c.screen.y, 1e-3f);
  }
}

TEST(GuiSpace, ExplicitUiAndViewport) {
  GuiSpace s;
  s.ui = {0.0f, 0.0f, 1024.0f, 768.0f};
  s.viewport = {100.0f, 50.0f, 512.0f, 384.0f};  // letterboxed: half size, offset
  const Vec2 topLeft = s.guiToScreen({-512.0f, -384.0f});
  EXPECT_FLOAT_EQ(topLeft.x, 100.0f);
  EXPECT_FLOAT_EQ(topLeft.y, 50.0f);
  const Vec2 centre = s.screenToGui({356.0f, 242.0f});
  EXPECT_FLOAT_EQ(centre.x, 0.0f);
  EXPECT_FLOAT_EQ(centre.y, 0.0f);
}

TEST(GuiSpace, TouchCoordinatesScaleToScreenPixels) {
  GuiSpace s = GuiSpace::forScreen(640.0f, 1136.0f, 2.0f);  // two screen pixels per touch unit
  const Vec2 touch = s.guiToTouch({512.0f, 908.8f});
  EXPECT_NEAR(touch.x, 320.0f, 1e-3f);
  EXPECT_NEAR(touch.y, 568.0f, 1e-3f);
  const Vec2 gui = s.touchToGui({160.0f, 284.0f});
  EXPECT_NEAR(gui.x, 0.0f, 1e-3f);
  EXPECT_NEAR(gui.y, 0.0f, 1e-3f);
}

}  // namespace
