#pragma once
// The peep-hole: a black mask over the whole screen but a round hole, drawn last, over
// everything. A run opens and closes through it and the first run's tour points with it. Its
// members are animated by their names ("drawPeep", "peepPos", "peepRadius", "peepAlpha").
// Main thread only.

#include <string>

#include "engine/core/Math.h"
#include "engine/gui/ButtonTracker.h"
#include "engine/render/Shader.h"
#include "frame/action.h"

namespace frame {

// What the peep-hole draws around the GUI point (x, y) with radius r on a screen from `min`
// (top left) to `max` (bottom right): the hole image's square and the four bands that cover the
// rest, above, below, left and right of the square.
struct PeepHoleRects {
  engine::GuiRect hole;
  engine::GuiRect bands[4];
};
PeepHoleRects peepHoleRects(float x, float y, float r, engine::Vec2 min, engine::Vec2 max);

class PeepHole : public PropertyTarget {
 public:
  // Shows the hole round the GUI point at with radius, black at alpha.
  void show(engine::Vec2 at, float radius, float alpha);
  // The mask around the GUI point (x, y), radius r in GUI units, black at peepAlpha; the rest
  // of the screen filled with the texture white. The "peephole" texture is bound on first use.
  // Inside onRenderGUI only.
  void draw(float x, float y, float r, const engine::ShaderPtr& white);
  // The hole where it stands now, while drawPeep.
  void drawIfShown(const engine::ShaderPtr& white) {
    if (drawPeep) draw(peepPos.x, peepPos.y, peepRadius, white);
  }
  // The hole's texture once bound.
  const engine::ShaderPtr& texture() const { return peephole_; }

  engine::Value get(const std::string& name) const override;
  bool set(const std::string& name, const engine::Value& value) override;

  bool drawPeep = false;
  engine::Vec2 peepPos;  // GUI units
  float peepRadius = 0.0f;
  float peepAlpha = 1.0f;

 private:
  engine::ShaderPtr peephole_;
};

}  // namespace frame
