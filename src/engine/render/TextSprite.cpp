/*
 * Draws a line of text as one quad per glyph, after resolving the font, fitting the text to the
 * sprite's size and laying it out around its centre.
 */
#include "engine/render/TextSprite.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/scene/SceneObject.h"

namespace engine {

FontPtr TextSprite::resolveFont() {
  if (fontObject_) return fontObject_;
  if (font.empty()) return nullptr;
  // Asks the GUI again only when the face or size changes, or while no font has been obtained.
  if (!shared_ || sharedFace_ != font || sharedSize_ != fontSize) {
    shared_ = Engine::instance().gui().sharedFont(font, fontSize);
    sharedFace_ = font;
    sharedSize_ = fontSize;
  }
  return shared_;
}

void TextSprite::collectDrawables(RenderQueue& queue) {
  if (text.empty() || alpha <= 0.0f || !object()) return;
  const FontPtr f = resolveFont();
  if (!f || !f->texture() || f->lineHeight() <= 0.0f) return;
  const int order = shader ? shader->order : 128;
  // A new shader is made instead of changing the old one, because queued items still read theirs
  // at flush.
  if (!glyphs_ || glyphs_->texture != f->texture() || glyphs_->order != order) {
    glyphs_ = std::make_shared<Shader>();
    glyphs_->name = "text";
    glyphs_->texture = f->texture();
    glyphs_->blend = platform::Blend::Alpha;
    glyphs_->order = order;
  }

  const Vec2 natural = f->measure(text, 1.0f);
  float scale = size.y > 0.0f ? size.y / natural.y : 1.0f;
  // Text measuring 200 by 20 in a 100 by 40 sprite first scales by 2, is then 400 wide, and so
  // drops to 0.5.
  if (size.x > 0.0f && natural.x * scale > size.x) scale = size.x / natural.x;
  const Vec2 box = natural * scale;
  const Placement p = placement(box);
  const platform::Color c = tint();
  // Layout runs in text space (y downward from the box's top-left); the world has y upward.
  f->layout(text, {-box.x * 0.5f, -box.y * 0.5f}, scale, 0.0f, layout_);
  for (const GlyphQuad& q : layout_) {
    // The glyph's centre, with y flipped to point upward.
    const Vec2 local{q.x + q.width * 0.5f, -(q.y + q.height * 0.5f)};
    const Vec2 turned = rotate(local, p.angle);
    queue.addQuad(glyphs_, {p.center.x + turned.x, p.center.y + turned.y, p.center.z}, {q.width, q.height}, p.angle,
                  c, {q.u0, q.v0, q.u1, q.v1});
  }
}

}  // namespace engine
