/*
 * Turns rectangles, text and buttons given in GUI units into triangles on the screen, and works
 * out which button the touches and focus keys of the frame have chosen. A frame runs from
 * beginFrame, which reads the keys and moves the focus, through the drawing calls, to endFrame,
 * which hands the frame's buttons to the focus ring. Shapes and text end in drawQuads, which maps
 * corners to the screen and tints them with the current colour, so a colour or font scale must be
 * set before the call it is meant for. When the renderer is not drawing, the drawing calls return
 * early but buttons still answer.
 */
#include "engine/gui/Gui.h"

#include <cassert>
#include <cmath>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Textures.h"
#include "engine/render/UvTransform.h"

namespace engine {

namespace {
// What text sprites can show: printable ASCII and the currency signs the shop uses.
constexpr const char* kSharedGlyphs =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~€£¥";
// An outline is the letters drawn this many times around a circle of its width, under them.
constexpr int kOutlineCopies = 16;
// The focus outline: its width and its gap from the button, GUI units.
constexpr float kFocusWidth = 6.0f;
constexpr float kFocusGap = 4.0f;
// The pointer counts as aimed once it is this visible and this far (GUI units) from where it
// stood when the focus last moved.
constexpr float kPointerSeen = 0.1f;
constexpr float kPointerAimDistance = 48.0f;
// The focus keys until someone sets their own.
const FocusKeys kDefaultFocusKeys;
}  // namespace

// The focus keys are held by pointer, and the default table lives as long as the program, so it
// needs no owner.
Gui::Gui(Engine& engine) : engine_(engine), focusKeys_(&kDefaultFocusKeys) {}

// A rejected size leaves the earlier area, or the screen's own default, in force.
void Gui::setUiDimensions(float x, float y, float width, float height) {
  if (width <= 0.0f || height <= 0.0f) return;  // a zero area has no mapping
  ui_ = UiRect{x, y, width, height};
}

void Gui::setViewport(float left, float top, float width, float height) {
  if (width <= 0.0f || height <= 0.0f) return;
  viewport_ = UiRect{left, top, width, height};
}

// Built afresh on each call from the current screen size, so a resize takes effect at once. The
// two overrides are independent: setting the GUI area leaves the default viewport, and the
// reverse.
GuiSpace Gui::space() const {
  platform::Platform& p = engine_.platform();
  GuiSpace s = GuiSpace::forScreen(static_cast<float>(p.screenWidth()), static_cast<float>(p.screenHeight()),
                                   p.touchToScreenScale());
  if (ui_) s.ui = *ui_;
  if (viewport_) s.viewport = *viewport_;
  return s;
}

// The stack holds the colours to go back to; the one in use is in color_ and not on the stack.
void Gui::pushColor(platform::Color colour) {
  colours_.push_back(color_);
  color_ = colour;
}

void Gui::popColor() {
  assert(!colours_.empty() && "popColor without a push");
  if (colours_.empty()) return;
  color_ = colours_.back();
  colours_.pop_back();
}

// The scale lives in the font, so until the pop it applies to whoever else draws with that font.
// Nested pushes on one font unwind in order: from 1, pushing 2 and then 3 pops back to 2 and then
// 1. A null font still gets an entry, so that pushes and pops stay paired.
void Gui::pushFontScale(const FontPtr& font, float scale) {
  scales_.push_back({font, font ? font->scale() : 1.0f});
  if (font) font->setScale(scale);
}

void Gui::popFontScale() {
  assert(!scales_.empty() && "popFontScale without a push");
  if (scales_.empty()) return;
  const PushedScale& pushed = scales_.back();
  if (pushed.font) pushed.font->setScale(pushed.scale);
  scales_.pop_back();
}

void Gui::drawQuads(const Corners* quads, const UvRect* uvs, std::size_t count, const Shader& shader) {
  if (count == 0 || !drawing_) return;
  const GuiSpace s = space();
  // Scratch buffers kept between calls for their room; their contents mean nothing once the call
  // returns.
  std::vector<platform::Vertex>& vertices = vertices_;
  std::vector<int>& indices = indices_;
  vertices.clear();
  indices.clear();
  for (std::size_t q = 0; q < count; ++q) {
    const UvRect& uv = uvs[q];
    // Texture coordinates follow the corner order: top-left, top-right, bottom-right, bottom-left.
    const float us[4] = {uv.u0, uv.u1, uv.u1, uv.u0};
    const float vs[4] = {uv.v0, uv.v0, uv.v1, uv.v1};
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 4; ++i) {
      const Vec2 p = s.guiToScreen(quads[q][i]);
      float u = us[i], v = vs[i];
      applyUvTransform(shader, u, v);
      vertices.push_back({p.x, p.y, color_, u, v});
    }
    // Two triangles share the diagonal from corner 0 to corner 2. The second quad has base 4 and
    // gives 4, 5, 6 and 4, 6, 7.
    for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
  }
  engine_.platform().renderer().drawTriangles(shader.texture ? shader.texture->id : 0, shader.blend, vertices.data(),
                                              static_cast<int>(vertices.size()), indices.data(),
                                              static_cast<int>(indices.size()));
}

void Gui::rect(float x, float y, float width, float height, const ShaderPtr& shader) {
  if (!shader || !shader->visible || !drawing_) return;
  const Corners corners{Vec2{x, y}, Vec2{x + width, y}, Vec2{x + width, y + height}, Vec2{x, y + height}};
  const UvRect whole;
  drawQuads(&corners, &whole, 1, *shader);
}

void Gui::rectOnPixels(float x, float y, float width, float height, const ShaderPtr& shader) {
  if (!shader || !shader->visible || !drawing_) return;
  const GuiSpace s = space();
  // Rounds the two corners and not the size, so rectangles that share an edge still meet. Edges at
  // pixels 10.4 and 15.6 become 10 and 16, a width of 6, though the width of 5.2 alone would round
  // to 5.
  const Vec2 a = s.guiToScreen({x, y});
  const Vec2 b = s.guiToScreen({x + width, y + height});
  const Vec2 topLeft = s.screenToGui({std::round(a.x), std::round(a.y)});
  const Vec2 bottomRight = s.screenToGui({std::round(b.x), std::round(b.y)});
  // A rectangle thinner than a pixel can round to nothing, as 10.1 to 10.4 does, and is then left
  // out.
  if (bottomRight.x <= topLeft.x || bottomRight.y <= topLeft.y) return;
  rect(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y, shader);
}

void Gui::rectRotated(float cx, float cy, float width, float height, float angle, const ShaderPtr& shader) {
  if (!shader || !shader->visible || !drawing_) return;
  const float hw = width * 0.5f, hh = height * 0.5f;
  const Vec2 local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  Corners corners;
  // With y downward, a positive rotation of the plane turns clockwise on screen.
  for (int i = 0; i < 4; ++i) corners[i] = Vec2{cx, cy} + rotate(local[i], angle);
  const UvRect whole;
  drawQuads(&corners, &whole, 1, *shader);
}

void Gui::pushTextOutline(const TextOutline& outline) { outlines_.push_back(outline); }

void Gui::popTextOutline() {
  assert(!outlines_.empty() && "popTextOutline without a push");
  if (!outlines_.empty()) outlines_.pop_back();
}

void Gui::text(float x, float y, const std::string& text, float lineWidth) {
  if (!font_ || !font_->texture() || !drawing_) return;
  // The atlas is white glyphs with coverage in alpha: drawn blended, tinted by the colour.
  Shader glyphs;
  glyphs.texture = font_->texture();
  glyphs.blend = platform::Blend::Alpha;
  std::vector<GlyphQuad>& layout = glyphs_;
  // Laid out once; the outline copies and the letters are the same quads at different offsets.
  font_->layout(text, {x, y}, font_->scale(), lineWidth, layout);
  const auto quadsAt = [&layout](Vec2 offset, std::vector<Corners>& quads, std::vector<UvRect>& uvs) {
    for (const GlyphQuad& q : layout) {
      const float x0 = q.x + offset.x, y0 = q.y + offset.y;
      quads.push_back({Vec2{x0, y0}, Vec2{x0 + q.width, y0}, Vec2{x0 + q.width, y0 + q.height},
                       Vec2{x0, y0 + q.height}});
      uvs.push_back({q.u0, q.v0, q.u1, q.v1});
    }
  };
  // The innermost pushed outline alone counts, so pushing one of width 0 turns the outline off
  // until its pop.
  if (!outlines_.empty() && outlines_.back().width > 0.0f) {
    const TextOutline& outline = outlines_.back();
    quads_.clear();
    uvs_.clear();
    // The copies stand 22.5 degrees apart, at the outline's width from the letters.
    for (int i = 0; i < kOutlineCopies; ++i) {
      const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(kOutlineCopies);
      quadsAt({outline.width * std::cos(angle), outline.width * std::sin(angle)}, quads_, uvs_);
    }
    const platform::Color fill = color_;
    // The outline's alpha is multiplied by the text's, so both fade together: 0.8 under text at
    // 0.5 draws at 0.4. drawQuads reads color_, hence the swap and the return to the fill before
    // the letters.
    color_ = {outline.colour.r, outline.colour.g, outline.colour.b, outline.colour.a * fill.a};
    drawQuads(quads_.data(), uvs_.data(), quads_.size(), glyphs);  // one call for the whole outline
    color_ = fill;
  }
  quads_.clear();
  uvs_.clear();
  quadsAt({}, quads_, uvs_);
  drawQuads(quads_.data(), uvs_.data(), quads_.size(), glyphs);  // one call for the whole text
}

Vec2 Gui::measureText(const std::string& text, float lineWidth) const {
  return font_ ? font_->measure(text, font_->scale(), lineWidth) : Vec2{};
}

void Gui::label(float x, float y, float width, float height, const std::string& text) {
  if (!font_ || text.empty() || !drawing_) return;
  // Text wider than the box makes the offset negative and sticks out equally on both sides. The
  // height is centred on the first line: with y 100, height 60, a capitals' middle of 20 and scale
  // 1.5, the text starts at 100 + 30 - 30 = 100.
  const float textWidth = measureText(text).x;
  this->text(x + (width - textWidth) * 0.5f, y + height * 0.5f - font_->capitalsMiddle() * font_->scale(), text);
}

ButtonState Gui::button(float x, float y, float width, float height, const std::string& label, Focus role) {
  // Joins the ring before the check for drawing: the ring knows buttons by place and number, so
  // leaving one out in an undrawn frame would send the focus back to its start.
  const FocusRing::Answer focus = focus_.add({x, y, width, height}, role);
  ButtonState state = buttons_.evaluate({x, y, width, height}, engine_.input().touches(), space(), engine_.worldTime());
  // The confirm key overrides whatever the touches say.
  if (focus.confirmed) state = ButtonState::Clicked;
  if (!drawing_) return state;
  const ShaderPtr& skin = state == ButtonState::Held && pressedSkin_ ? pressedSkin_ : skin_;
  rect(x, y, width, height, skin);
  this->label(x, y, width, height, label);
  if (focus.focused && focusShown_) drawFocus(x, y, width, height);
  return state;
}

void Gui::drawFocus(float x, float y, float width, float height) {
  if (!focusShader_) {
    focusShader_ = std::make_shared<Shader>();
    focusShader_->name = "focus";
    focusShader_->blend = platform::Blend::Alpha;
    focusShader_->depthTest = false;
  }
  const platform::Color before = color_;
  // A bright frame just outside the button, over a darker one, so it shows on sky and on white.
  const auto frame = [&](float grow, float side) {
    // Grow is how far the frame's outer edge lies outside the button, side how thick its strips
    // are, measured inward.
    const float l = x - grow, t = y - grow, w = width + 2.0f * grow, h = height + 2.0f * grow;
    rect(l, t, w, side, focusShader_);
    rect(l, t + h - side, w, side, focusShader_);
    // The upright strips fit between the top and bottom ones, since overlapping corners would show
    // darker in the translucent frame.
    rect(l, t + side, side, h - 2.0f * side, focusShader_);
    rect(l + w - side, t + side, side, h - 2.0f * side, focusShader_);
  };
  // The dark frame runs from 10 units outside the button's edge to 2 inside, the bright one from 7
  // to 1 outside, which leaves 3 units of dark on either side of the bright.
  color_ = {0.1f, 0.1f, 0.2f, 0.8f};
  frame(kFocusGap + kFocusWidth, kFocusWidth * 2.0f);
  color_ = {1.0f, 0.85f, 0.2f, 1.0f};
  frame(kFocusGap + kFocusWidth / 2.0f, kFocusWidth);
  color_ = before;
}

void Gui::setPointer(Vec2 at, float alpha) {
  // The reference point is taken only while the count is 0, so a move made in beginFrame is
  // recorded by a call that comes after it and before the next beginFrame.
  if (focus_.framesSinceMove() == 0) pointerAtFocusMove_ = at;
  pointerAt_ = at;
  pointerAlpha_ = alpha;
}

// The distance counts from the last recorded focus move: 30 across and 40 down is 50, which is
// enough, while exactly 48 is not.
bool Gui::pointerAims() const {
  const Vec2 d{pointerAt_.x - pointerAtFocusMove_.x, pointerAt_.y - pointerAtFocusMove_.y};
  return pointerAlpha_ >= kPointerSeen && std::hypot(d.x, d.y) > kPointerAimDistance;
}

// Goes by where a touch is now, not where it began as button does. Edges belong to the area, so a
// touch on a shared edge is reported for both neighbours.
std::vector<GuiTouch> Gui::touchesIn(float x, float y, float width, float height) const {
  const GuiSpace s = space();
  const GuiRect area{x, y, width, height};
  std::vector<GuiTouch> out;
  for (const Touch& t : engine_.input().touches()) {
    const Vec2 p = s.screenToGui(t.position);
    if (area.contains(p)) out.push_back({t.id, t.phase, p});
  }
  return out;
}

FontPtr Gui::sharedFont(const std::string& face, int pixelSize) {
  FontPtr& font = sharedFonts_[{face, pixelSize}];
  // Font::create gives an empty font on failure, not null, so a face that cannot be made is kept
  // too and not tried again on each call.
  if (!font) font = Font::create(engine_.platform(), engine_.textures(), kSharedGlyphs, face, pixelSize);
  return font;
}

void Gui::beginFrame() {
  drawing_ = engine_.platform().renderer().drawing();
  color_ = {};
  buttons_.beginFrame(engine_.worldTime());

  Input& input = engine_.input();
  const auto any = [&input](const std::vector<std::string>& keys) {
    for (const std::string& key : keys)
      if (input.keyPressed(key)) return true;
    return false;
  };
  // Read before the update below, so the key press that brings the focus back after a touch does
  // not also move it.
  const bool wasShown = focusShown_;
  if (input.lastDevice() != InputDevice::Touch) focusShown_ = true;
  if (input.lastDevice() == InputDevice::Touch) focusShown_ = false;
  // The first move only shows where the focus stands.
  FocusMove move = FocusMove::None;
  if (wasShown) {
    // One move a frame, the first match winning: up and right pressed together move up.
    if (any(focusKeys_->up)) move = FocusMove::Up;
    else if (any(focusKeys_->down)) move = FocusMove::Down;
    else if (any(focusKeys_->left)) move = FocusMove::Left;
    else if (any(focusKeys_->right)) move = FocusMove::Right;
  }
  // Controller keys are left out while the pointer aims, so they stay unconsumed for the pointer's
  // tap. Keys also stay for others when the ring has no button to confirm.
  std::vector<std::string> confirming;
  for (const std::string& key : focusKeys_->confirm)
    if (input.keyPressed(key) && !(isControllerKey(key) && pointerAims())) confirming.push_back(key);
  // A confirmation the focus takes is no other's: the screen's own checks of the key, and the
  // pointer's tap, see nothing.
  if (focus_.beginFrame(move, !confirming.empty()))
    for (const std::string& key : confirming) input.consume(key);
}

void Gui::endFrame() {
  // Skins are set by whoever draws a button; a frame's skins do not leak into the next.
  assert(outlines_.empty() && "a text outline pushed in this frame was never popped");
  assert(colours_.empty() && "a colour pushed in this frame was never popped");
  assert(scales_.empty() && "a font scale pushed in this frame was never popped");
  outlines_.clear();
  colours_.clear();
  scales_.clear();
  skin_.reset();
  pressedSkin_.reset();
  // Must follow the frame's last button, because the list gathered so far becomes the one that the
  // next beginFrame moves over.
  focus_.endFrame();
}

}  // namespace engine
