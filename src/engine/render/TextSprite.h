#pragma once
// The text sprite component (class "TextSprite"): a line of text in the world, centred on the
// sprite's place. The text fills the sprite's height (one line) and shrinks to stay within its
// width. The font is one set in code, or else the shared font of face at fontSize.

#include <string>

#include "engine/gui/Font.h"
#include "engine/render/Sprite.h"

namespace engine {

class TextSprite : public Sprite {
 public:
  std::string text;
  std::string font;    // face name ("Kronika", ...)
  int fontSize = 30;   // pixels the face is rasterised at
  // shader (of Sprite), when set, lends its draw order to the text.

  // A font made by the game (its glyph set); it wins over the face name.
  void setFont(const FontPtr& f) { fontObject_ = f; }

  void collectDrawables(RenderQueue& queue) override;

 private:
  FontPtr resolveFont();
  FontPtr fontObject_;
  FontPtr shared_;       // the shared font of (sharedFace_, sharedSize_)
  std::string sharedFace_;
  int sharedSize_ = 0;
  ShaderPtr glyphs_;     // the font's atlas, alpha blended
  std::vector<GlyphQuad> layout_;  // the last frame's glyphs, kept for their room
};

}  // namespace engine
