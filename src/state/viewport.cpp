/*
 * Fits the GUI to the platform's screen. setupViewport gives the GUI its dimensions and viewport;
 * screenResize reads that viewport back and turns its corners into the limits kept in
 * frame::Screen. After a change of screen size setupViewport therefore has to run first, or the
 * limits follow the old viewport.
 */
#include "state/viewport.h"

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "frame/Screen.h"
#include "platform/Log.h"

namespace state {

using engine::Engine;

void setupViewport() {
  Engine& engine = Engine::instance();
  platform::logLine("...choose viewport");
  const double w = engine.platform().screenWidth();
  const double h = engine.platform().screenHeight();
  const double aspect = w / h;
  platform::log("    viewport size:", w, h);
  platform::log("      aspect ratio:", aspect);
  // The viewport is the whole screen: its height is w / aspect, which is h.
  const double vh = w / aspect;
  const double top = (h - vh) / 2.0;
  platform::log("      viewport:", 0, top, w, vh);
  // On a 640 x 1136 screen the scale is 1.6, which makes the UI space 1024 x 1817.6.
  const double scale = 1024.0 / w;
  platform::log("aspect:", aspect, "scale:", scale);
  // The UI space is 1024 units across and 1024 * h / w high, centred on the GUI origin.
  engine.gui().setUiDimensions(0.0f, 0.0f, static_cast<float>(w * scale), static_cast<float>(vh * scale));
  engine.gui().setViewport(0.0f, static_cast<float>(top), static_cast<float>(w), static_cast<float>(vh));
}

void screenResize() {
  Engine& engine = Engine::instance();
  frame::ScreenLimits& screen = frame::Screen;
  platform::logLine("...Setting up screen limits");
  const double px = engine.platform().screenWidth();
  const double py = engine.platform().screenHeight();
  // Sizes in pixels are divided by the touch scale: with a scale of 2, a screen 640 pixels wide
  // gets a width of 320.
  const double k = 1.0 / engine.platform().touchToScreenScale();
  const engine::UiRect viewport = engine.gui().viewport();
  screen.width = px * k;
  screen.height = py * k;
  screen.aspect = screen.width / screen.height;
  const double m = (py - viewport.height) / 2.0;
  const auto gui = [&](double x, double y) {
    return engine.gui().screenToGui({static_cast<float>(x), static_cast<float>(y)});
  };
  // py - height - m equals m, the margin above the viewport, so min is its top-left corner and max
  // its bottom-right one. With a full-screen viewport m is 0.
  screen.min = gui(viewport.x * k, (py - viewport.height - m) * k);
  screen.max = gui((viewport.x + viewport.width) * k, (py - m) * k);
  platform::log("min", screen.min.x, screen.min.y);
  platform::log("max", screen.max.x, screen.max.y);
  platform::log("Screen setup: ", screen.min.x, screen.min.y, screen.max.x, screen.max.y);
  screen.UI = frame::ScreenLimits::Area{screen.max.x - screen.min.x, screen.max.y - screen.min.y};
}

}  // namespace state
