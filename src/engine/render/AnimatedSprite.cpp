/*
 * Picks the frame to draw from a running time. advance() moves the time and keeps it in range,
 * currentShader() turns it into a frame, and collectDrawables() queues that frame as a quad. All
 * of them get the animation through animation(), which loads it when the path has changed and
 * refreshes total_ with it.
 */
#include "engine/render/AnimatedSprite.h"

#include <cmath>

#include "engine/Engine.h"

namespace engine {

namespace {
// One loader shared by all sprites, built on first use and empty until one is installed.
AnimatedSprite::Loader& loader() {
  static AnimatedSprite::Loader installed;
  return installed;
}

// A frame's length as it counts: a negative (or NaN) one counts nothing.
float counted(float duration) { return duration > 0.0f ? duration : 0.0f; }

float totalOf(const Animation& a) {
  float total = 0.0f;
  for (const AnimationFrame& f : a.frames) total += counted(f.duration);
  return total;
}
}  // namespace

void AnimatedSprite::setAnimationLoader(Loader l) { loader() = std::move(l); }

void AnimatedSprite::setAnimation(const AnimationPtr& animation) {
  animation_ = animation;
  total_ = animation_ ? totalOf(*animation_) : 0.0f;
  // Leaving both paths empty makes them equal, so animation() keeps the animation given here
  // instead of loading over it.
  anim.clear();
  loaded_.clear();
}

const AnimationPtr& AnimatedSprite::animation() {
  if (anim != loaded_) {
    // Noted before the outcome is known: a path that gave null is not tried again until anim
    // changes.
    loaded_ = anim;
    animation_ = !anim.empty() && loader() ? loader()(anim) : nullptr;
    total_ = animation_ ? totalOf(*animation_) : 0.0f;
  }
  return animation_;
}

void AnimatedSprite::restart() {
  time = 0.0f;
  playing = true;
}

float AnimatedSprite::duration() {
  const AnimationPtr& a = animation();
  return a ? total_ : 0.0f;
}

ShaderPtr AnimatedSprite::currentShader() {
  const AnimationPtr& a = animation();
  if (!a || a->frames.empty()) return nullptr;
  const float total = total_;
  // Also keeps a zero total away from fmod, which would answer NaN.
  if (total <= 0.0f) return a->frames.front().shader;
  float t = time;
  if (a->loop) t = std::fmod(counted(t), total);
  // With looping frames of 0.1, 0.2 and 0.1 s, time 0.55 wraps to 0.15; the first frame takes 0.1,
  // and the remaining 0.05 falls in the second.
  for (const AnimationFrame& f : a->frames) {
    if (t < f.duration) return f.shader;
    t -= counted(f.duration);
  }
  return a->frames.back().shader;
}

void AnimatedSprite::advance(float seconds) {
  if (!playing) return;
  const AnimationPtr& a = animation();
  if (!a) return;
  time += seconds;
  const float total = total_;
  if (!a->loop && time >= total) {
    // Stopping exactly at the total makes currentShader() run past every frame and settle on the
    // last one.
    time = total;
    playing = false;
  } else if (a->loop && total > 0.0f && time >= total) {
    time = std::fmod(time, total);  // kept small so float time does not lose precision
  }
}

void AnimatedSprite::onUpdate() { advance(static_cast<float>(Engine::instance().frameLength())); }

void AnimatedSprite::collectDrawables(RenderQueue& queue) {
  if (alpha <= 0.0f || !object()) return;
  const ShaderPtr frame = currentShader();
  if (!frame) return;
  const Vec2 s = drawnSize(frame);
  const Placement p = placement({s.x * scale.x, s.y * scale.y});
  queue.addQuad(frame, p.center, p.size, p.angle, tint());
}

}  // namespace engine
