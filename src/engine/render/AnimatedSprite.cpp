#include "engine/render/AnimatedSprite.h"

#include <cmath>

#include "engine/Engine.h"

namespace engine {

namespace {
AnimatedSprite::Loader& loader() {
  static AnimatedSprite::Loader installed;
  return installed;
}
}  // namespace

void AnimatedSprite::setAnimationLoader(Loader l) { loader() = std::move(l); }

void AnimatedSprite::setAnimation(const AnimationPtr& animation) {
  animation_ = animation;
  anim.clear();
  loaded_.clear();
}

const AnimationPtr& AnimatedSprite::animation() {
  if (anim != loaded_) {
    loaded_ = anim;
    animation_ = !anim.empty() && loader() ? loader()(anim) : nullptr;
  }
  return animation_;
}

void AnimatedSprite::restart() {
  time = 0.0f;
  playing = true;
}

float AnimatedSprite::duration() {
  float total = 0.0f;
  if (const AnimationPtr& a = animation())
    for (const AnimationFrame& f : a->frames) total += std::fmax(0.0f, f.duration);
  return total;
}

ShaderPtr AnimatedSprite::currentShader() {
  const AnimationPtr& a = animation();
  if (!a || a->frames.empty()) return nullptr;
  const float total = duration();
  if (total <= 0.0f) return a->frames.front().shader;
  float t = time;
  if (a->loop) t = std::fmod(std::fmax(0.0f, t), total);
  for (const AnimationFrame& f : a->frames) {
    if (t < f.duration) return f.shader;
    t -= std::fmax(0.0f, f.duration);
  }
  return a->frames.back().shader;
}

void AnimatedSprite::advance(float seconds) {
  if (!playing) return;
  const AnimationPtr& a = animation();
  if (!a) return;
  time += seconds;
  const float total = duration();
  if (!a->loop && time >= total) {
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
