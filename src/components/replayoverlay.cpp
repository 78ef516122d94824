/*
 * Turns the player's events into replay actions and paints the controls those actions belong to.
 * take() and draw() both ask layout() for the rectangles with the current Screen bounds, so what
 * is seen and what can be tapped stay in step. Nothing is kept between calls: the caller passes
 * the playback's state in as a View and carries out the Action it gets back.
 */
#include "components/replayoverlay.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "frame/Screen.h"
#include "frame/core.h"
#include "frame/fonts.h"
#include "frame/util.h"

namespace frame {

namespace {

constexpr float kBandHeight = 210.0f;
constexpr float kEdge = 16.0f;
constexpr float kButtonHeight = 80.0f;
constexpr float kBarHeight = 18.0f;
constexpr platform::Color kBand{0.10f, 0.07f, 0.16f, 1.0f};
constexpr platform::Color kButton{0.27f, 0.21f, 0.38f, 1.0f};
constexpr platform::Color kChosen{0.95f, 0.62f, 0.16f, 1.0f};
constexpr platform::Color kTrack{0.27f, 0.21f, 0.38f, 1.0f};

void fill(engine::Gui& gui, const engine::GuiRect& r, platform::Color c) {
  gui.pushColor(c);
  gui.rectOnPixels(r.x, r.y, r.width, r.height, core::getShader("white"));
  gui.popColor();
}

void caption(const engine::GuiRect& r, const std::string& text, float scale) {
  // Without a font the captions are left out, while the band and its buttons are still drawn.
  if (!gameFontNS) return;
  engine::Gui& gui = engine::Engine::instance().gui();
  gui.pushFontScale(gameFontNS, scale);
  drawStringFit(gameFontNS, text, r.x, r.y, r.width, r.height, "center", "middle");
  gui.popFontScale();
}

}  // namespace

// Measured from minY, the buttons span 86 to 166 and the bar 178 to 196, inside a band 210 high;
// draw() puts the title above them, from 10 to 74.
ReplayOverlay::Layout ReplayOverlay::layout(float minX, float minY, float maxX) {
  Layout l;
  const float width = maxX - minX;
  l.band = {minX, minY, width, kBandHeight};
  const float row = minY + 86.0f;
  const float inner = width - 2.0f * kEdge;
  // Quit and pause take a quarter each, the three speeds the half that is left.
  const float unit = (inner - 4.0f * kEdge) / 8.0f;
  // With minX 0 and maxX 1200, inner is 1168 and unit 138: quit spans 16 to 292, pause 308 to 584,
  // and the speeds start at 600.
  float x = minX + kEdge;
  l.quit = {x, row, 2.0f * unit, kButtonHeight};
  x += 2.0f * unit + kEdge;
  l.pause = {x, row, 2.0f * unit, kButtonHeight};
  x += 2.0f * unit + kEdge;
  for (engine::GuiRect& speed : l.speeds) {
    // The two gaps between the speeds come out of their four units, which leaves (552 - 32) / 3,
    // about 173, for each.
    speed = {x, row, (4.0f * unit - 2.0f * kEdge) / 3.0f, kButtonHeight};
    x += speed.width + kEdge;
  }
  l.bar = {minX + kEdge, row + kButtonHeight + 12.0f, inner, kBarHeight};
  return l;
}

ReplayOverlay::Action ReplayOverlay::take(const platform::Event& event) const {
  using Kind = platform::Event::Kind;
  if (event.kind == Kind::KeyDown) {
    if (event.name == "escape" || event.name == "joystick b") return Action::Quit;
    if (event.name == "space" || event.name == "joystick a" || event.name == "return") return Action::TogglePause;
    if (event.name == "1") return Action::Speed1;
    if (event.name == "2") return Action::Speed2;
    if (event.name == "4") return Action::Speed4;
    return Action::None;
  }
  // A touch counts when it ends, so one tap gives one action and not more for its start and moves.
  if (event.kind != Kind::Touch || event.phase != platform::TouchPhase::Ended) return Action::None;
  const engine::Vec2 at = engine::Engine::instance().gui().screenToGui({event.x, event.y});
  const Layout l = layout(static_cast<float>(Screen.min.x), static_cast<float>(Screen.min.y),
                          static_cast<float>(Screen.max.x));
  if (l.quit.contains(at)) return Action::Quit;
  if (l.pause.contains(at)) return Action::TogglePause;
  // The order must match the speeds in draw(), since the index alone ties a button to its action.
  const Action speeds[] = {Action::Speed1, Action::Speed2, Action::Speed4};
  for (int i = 0; i < 3; ++i)
    if (l.speeds[i].contains(at)) return speeds[i];
  return Action::None;
}

void ReplayOverlay::draw(const View& view) const {
  engine::Gui& gui = engine::Engine::instance().gui();
  const Layout l = layout(static_cast<float>(Screen.min.x), static_cast<float>(Screen.min.y),
                          static_cast<float>(Screen.max.x));
  fill(gui, l.band, kBand);
  const engine::GuiRect title{l.band.x + kEdge, l.band.y + 10.0f, l.band.width - 2.0f * kEdge, 64.0f};
  caption(title, "Replay: " + view.craft + "   Score " + std::to_string(view.score), 0.8f);

  fill(gui, l.quit, kButton);
  caption(l.quit, "Back", 0.7f);
  fill(gui, l.pause, view.paused ? kChosen : kButton);
  caption(l.pause, view.paused ? "Play" : "Pause", 0.7f);
  const int speeds[] = {1, 2, 4};
  for (int i = 0; i < 3; ++i) {
    fill(gui, l.speeds[i], view.speed == speeds[i] ? kChosen : kButton);
    caption(l.speeds[i], std::to_string(speeds[i]) + "x", 0.7f);
  }
  fill(gui, l.bar, kTrack);
  engine::GuiRect done = l.bar;
  // Clamping keeps the filled part inside the track; at progress 0.25 a track 1168 wide is filled
  // for 292.
  done.width *= static_cast<float>(std::clamp(view.progress, 0.0, 1.0));
  if (done.width > 0.0f) fill(gui, done, kChosen);
}

}  // namespace frame
