/*
 * Masks the screen with five rectangles: a square picture with the hole and four plain bands
 * around it. show() and animations through set() change the same public fields, which
 * drawIfShown() passes on to draw(). A direct call of draw() brings its own place and radius but
 * still takes its alpha from peepAlpha.
 */
#include "components/peephole.h"

#include "components/gamescreen.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/scene/ComponentRegistry.h"
#include "frame/Screen.h"

namespace frame {

// The side bands are only as high as the square, so no two pieces overlap and darken a
// half-transparent mask twice. For (100, 50) and r 20 on a screen from (-500, -400) to (500, 400),
// the heights above and below are 430 and 330, the widths left and right 580 and 380.
PeepHoleRects peepHoleRects(float x, float y, float r, engine::Vec2 min, engine::Vec2 max) {
  PeepHoleRects out;
  out.hole = {x - r, y - r, 2.0f * r, 2.0f * r};
  const float width = max.x - min.x;
  out.bands[0] = {min.x, min.y, width, (y - r) - min.y};  // above
  out.bands[1] = {min.x, y + r, width, max.y - (y + r)};  // below
  out.bands[2] = {min.x, y - r, (x - r) - min.x, 2.0f * r};  // left
  out.bands[3] = {x + r, y - r, max.x - (x + r), 2.0f * r};  // right
  return out;
}

void PeepHole::show(engine::Vec2 at, float radius, float alpha) {
  drawPeep = true;
  peepPos = at;
  peepRadius = radius;
  peepAlpha = alpha;
}

void PeepHole::draw(float x, float y, float r, const engine::ShaderPtr& white) {
  engine::Gui& gui = engine::Engine::instance().gui();
  if (!peephole_) peephole_ = GameScreen::texture("peephole");
  gui.pushColor(0.0f, 0.0f, 0.0f, peepAlpha);
  const PeepHoleRects rects = peepHoleRects(x, y, r, Screen.min, Screen.max);
  // On whole pixels, so that the pieces meet without a seam of sky between them.
  gui.rectOnPixels(rects.hole.x, rects.hole.y, rects.hole.width, rects.hole.height, peephole_);
  // A square reaching past a screen edge gives the band on that side a negative size, so it is
  // skipped.
  for (const engine::GuiRect& band : rects.bands)
    if (band.width > 0.0f && band.height > 0.0f) gui.rectOnPixels(band.x, band.y, band.width, band.height, white);
  gui.popColor();
}

engine::Value PeepHole::get(const std::string& name) const {
  using engine::detail::toValue;
  if (name == "drawPeep") return toValue(drawPeep);
  if (name == "peepPos") return toValue(peepPos);
  if (name == "peepRadius") return toValue(peepRadius);
  if (name == "peepAlpha") return toValue(peepAlpha);
  return {};
}

bool PeepHole::set(const std::string& name, const engine::Value& value) {
  using engine::detail::assignValue;
  if (name == "drawPeep") return assignValue(drawPeep, value);
  if (name == "peepPos") return assignValue(peepPos, value);
  if (name == "peepRadius") return assignValue(peepRadius, value);
  if (name == "peepAlpha") return assignValue(peepAlpha, value);
  return false;
}

}  // namespace frame
