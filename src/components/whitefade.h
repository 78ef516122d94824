#pragma once
// The white over the whole screen, last but the peep-hole: the menu fades in from it, the return
// to the menu fades through it and the lightning at a run's end flickers it. Its opacity is
// animated as "whiteFade". Main thread only.

#include <memory>
#include <string>

#include "engine/render/Shader.h"
#include "frame/action.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace frame {

class WhiteFade : public PropertyTarget {
 public:
  WhiteFade();
  ~WhiteFade() override;
  WhiteFade(const WhiteFade&) = delete;
  WhiteFade& operator=(const WhiteFade&) = delete;

  // Animates the opacity to goal over seconds; replaces a fade still running.
  void fadeTo(float goal, double seconds, double (*easing)(double));
  // Flickers the white for duration seconds in a task, which ends when alive (the owner's scene
  // object) has gone; leaves it at 0.
  void flicker(double duration, std::weak_ptr<engine::SceneObject> alive);
  // The white, in the texture white, over the screen whenever the opacity exceeds 0.01. Inside
  // onRenderGUI only.
  void draw(const engine::ShaderPtr& white) const;

  // "whiteFade": the opacity.
  engine::Value get(const std::string& name) const override;
  bool set(const std::string& name, const engine::Value& value) override;

  // The opacity, 0 to 1.
  float level = 0.0f;

 private:
  std::unique_ptr<CAction> fade_;
};

}  // namespace frame
