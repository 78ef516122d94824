#pragma once
// A save that failed (or a save folder that cannot be used) told in a band at the top of
// whatever screen is up, for a few seconds after each failure (state::saveNotice counts them).
// Main thread only.

#include <string>

#include "engine/render/Shader.h"

namespace frame {

class SaveNoticeBand {
 public:
  // The band and its text while a failure is recent; white is the plain texture. Inside
  // onRenderGUI only.
  void draw(const engine::ShaderPtr& white);
  // The notice's text while the band shows; empty otherwise.
  std::string shownText() const;

 private:
  int shownCount_ = 0;     // the failures told so far
  double until_ = -1.0;    // world time the band shows until
};

}  // namespace frame
