#pragma once
// The animated sprite component (class "AnimatedSprite"): a sprite whose shader is the current
// frame of an animation. The animation is set in code or named by path (`anim`), loaded through
// the loader the game installs. It advances by the engine's frame length while playing; a
// looping animation wraps, a one-shot one stops on its last frame.

#include <functional>
#include <string>

#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"

namespace engine {

class AnimatedSprite : public Sprite {
 public:
  using Loader = std::function<AnimationPtr(const std::string& path)>;

  std::string anim;      // path of an animation file; resolved on first use
  bool playing = false;
  float time = 0.0f;     // seconds into the animation
  Vec2 scale{1.0f, 1.0f};  // times the drawn size

  // How paths become animations (the game's animation file reader). Installed once at boot.
  static void setAnimationLoader(Loader loader);

  void setAnimation(const AnimationPtr& animation);
  const AnimationPtr& animation();
  void play() { playing = true; }
  void stop() { playing = false; }
  // From time 0, playing.
  void restart();
  // The shader of the frame at the current time; null without frames.
  ShaderPtr currentShader();
  // Total length of one pass, seconds.
  float duration();

  // Advances by a number of seconds (onUpdate passes the engine's frame length).
  void advance(float seconds);
  void onUpdate() override;
  void collectDrawables(RenderQueue& queue) override;

 private:
  AnimationPtr animation_;
  std::string loaded_;  // the path animation_ came from
  float total_ = 0.0f;  // animation_'s length, summed when it is taken (an animation does not change)
};

}  // namespace engine
