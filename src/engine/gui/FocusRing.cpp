#include "engine/gui/FocusRing.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {
Vec2 centre(const GuiRect& r) { return {r.x + r.width / 2.0f, r.y + r.height / 2.0f}; }
}  // namespace

int FocusRing::mainAction(const std::vector<Entry>& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].role == Focus::Main) return static_cast<int>(i);
  return entries.empty() ? -1 : 0;
}

int FocusRing::neighbour(const std::vector<Entry>& entries, int from, FocusMove move) {
  const Vec2 at = centre(entries[static_cast<std::size_t>(from)].rect);
  const float dx = move == FocusMove::Left ? -1.0f : move == FocusMove::Right ? 1.0f : 0.0f;
  const float dy = move == FocusMove::Up ? -1.0f : move == FocusMove::Down ? 1.0f : 0.0f;
  int best = from;
  float bestScore = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (static_cast<int>(i) == from) continue;
    const Vec2 c = centre(entries[i].rect);
    const float along = (c.x - at.x) * dx + (c.y - at.y) * dy;
    const float across = std::fabs((c.x - at.x) * dy) + std::fabs((c.y - at.y) * dx);
    // Only buttons ahead, and more ahead than aside: a button down and far to the right is not
    // "left" of this one. Nearer ahead wins; straying aside counts double.
    if (along <= 1.0f || across > along * 2.0f) continue;
    const float score = along + 2.0f * across;
    if (score < bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  return best;
}

bool FocusRing::beginFrame(FocusMove move, bool confirm) {
  current_.clear();
  confirmed_ = -1;
  ++framesSinceMove_;
  if (!hasFocus()) return false;
  if (move != FocusMove::None) {
    const int next = neighbour(last_, focus_, move);
    if (next != focus_) framesSinceMove_ = 0;
    focus_ = next;
  }
  if (confirm) confirmed_ = focus_;
  return confirm;
}

FocusRing::Answer FocusRing::add(const GuiRect& rect, Focus role) {
  if (role == Focus::Skip) return {};
  const int place = static_cast<int>(current_.size());
  current_.push_back({rect, role});
  // Another screen began in this frame: the last frame's focus and confirmation were not its.
  if (screen_ != lastScreen_) return {};
  return {place == focus_, place == confirmed_};
}

void FocusRing::endFrame() {
  const bool sameScreen = screen_ == lastScreen_ && current_.size() == last_.size();
  last_.swap(current_);
  current_.clear();
  lastScreen_ = screen_;
  if (!sameScreen || !hasFocus()) {
    const int start = mainAction(last_);
    if (start != focus_) framesSinceMove_ = 0;
    focus_ = start;
  }
}

}  // namespace engine
