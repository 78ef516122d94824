/*
 * Turns touches into a button state and pairs clicks into double clicks. beginFrame numbers the
 * frame and drops clicks too old to pair; evaluate then tests one rectangle and remembers its
 * click. The frame number and touch id together identify a click, so evaluating it again in that
 * frame neither records it twice nor pairs it with itself.
 */
#include "engine/gui/ButtonTracker.h"

#include <algorithm>

namespace engine {

void ButtonTracker::beginFrame(double now) {
  ++frame_;
  clicks_.erase(std::remove_if(clicks_.begin(), clicks_.end(),
                               [now](const Click& c) { return now - c.time > kDoubleClickSeconds + 1e-9; }),
                clicks_.end());
}

ButtonState ButtonTracker::evaluate(const GuiRect& rect, const std::vector<Touch>& touches, const GuiSpace& space,
                                    double now) {
  bool held = false;
  const Touch* click = nullptr;
  for (const Touch& t : touches) {
    // A touch that began outside never counts, even if it slides in.
    if (!rect.contains(space.screenToGui(t.start))) continue;
    if (t.down())
      held = true;
    else if (t.ended && !click && rect.contains(space.screenToGui(t.position)))
      click = &t;
  }
  if (!click) return held ? ButtonState::Held : ButtonState::Idle;

  const Vec2 point = space.screenToGui(click->position);
  auto same = [&](const Click& c) { return c.serial == frame_ && c.touchId == click->id; };
  auto earlier = std::find_if(clicks_.begin(), clicks_.end(), [&](const Click& c) {
    return !same(c) && now - c.time <= kDoubleClickSeconds + 1e-9 && rect.contains(c.point);
  });
  if (earlier != clicks_.end()) {
    // The pair is used up: a third click starts a new pair.
    clicks_.erase(earlier);
    // An earlier evaluation this frame may have recorded this click already.
    clicks_.erase(std::remove_if(clicks_.begin(), clicks_.end(), same), clicks_.end());
    return ButtonState::DoubleClicked;
  }
  if (std::none_of(clicks_.begin(), clicks_.end(), same)) clicks_.push_back({point, now, click->id, frame_});
  return ButtonState::Clicked;
}

}  // namespace engine
