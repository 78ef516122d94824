#pragma once
// The immediate-mode GUI: draws rectangles, text and buttons straight to the platform
// renderer, in call order, over the world. Coordinates are GUI units (origin at the centre, x to
// the right, y downward, 1024 across); rectangles are given by their top-left corner. Drawing
// calls belong inside onRenderGUI; the conversions and touch queries work at any time. Owned
// by the engine; main thread only.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gui/ButtonTracker.h"
#include "engine/gui/FocusRing.h"
#include "engine/gui/Font.h"
#include "engine/gui/GuiSpace.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Shader.h"
#include "platform/Platform.h"

namespace engine {

class Engine;

// An outline around text: drawn under the letters in colour (its opacity times the text's), width
// GUI units wide all round. Width 0 draws none.
struct TextOutline {
  platform::Color colour{0.0f, 0.0f, 0.0f, 1.0f};
  float width = 0.0f;
};

// A touch as the GUI sees it.
struct GuiTouch {
  int id = 0;
  platform::TouchPhase phase = platform::TouchPhase::Began;
  Vec2 position;  // GUI units
};

class Gui {
 public:
  explicit Gui(Engine& engine);

  // The UI area in GUI units (x, y: the GUI point of its centre) and the viewport it fills, in
  // screen pixels. Until set, the whole screen, 1024 units across.
  void setUiDimensions(float x, float y, float width, float height);
  void setViewport(float left, float top, float width, float height);
  UiRect uiDimensions() const { return space().ui; }
  UiRect viewport() const { return space().viewport; }
  GuiSpace space() const;

  Vec2 guiToScreen(Vec2 gui) const { return space().guiToScreen(gui); }
  Vec2 screenToGui(Vec2 screen) const { return space().screenToGui(screen); }
  Vec2 guiToTouch(Vec2 gui) const { return space().guiToTouch(gui); }
  Vec2 touchToGui(Vec2 touch) const { return space().touchToGui(touch); }

  // Drawing state. The colour (r, g, b, a, 0..1) tints everything drawn after it; each frame's
  // GUI pass starts in white.
  //
  // Colour and font scale are set for a scope, Dear ImGui style: a push sets the value and returns
  // nothing, the matching pop puts back the value the push replaced. Pushes nest. Every push is
  // popped within the same GUI pass, by the code that pushed (endFrame asserts that none is
  // left, and a pop without its push is asserted; without asserts it does nothing). Whatever is
  // drawn between a push and its pop may push and pop in turn; it leaves the colour and scale as
  // it found them.
  void pushColor(platform::Color colour);
  void pushColor(float r, float g, float b, float a) { pushColor(platform::Color{r, g, b, a}); }
  void popColor();
  platform::Color color() const { return color_; }
  void setFont(const FontPtr& font) { font_ = font; }
  const FontPtr& font() const { return font_; }
  // The current font's own scale (nothing without a font). A font's scale belongs to the font:
  // the pop puts back the scale of the font that was current at the push, even when another font
  // has been set since. Pushed without a font, a push and its pop change nothing.
  void pushFontScale(float scale) { pushFontScale(font_, scale); }
  // The same for the given font, current or not (text helpers set the font they draw with).
  void pushFontScale(const FontPtr& font, float scale);
  void popFontScale();
  float fontScale() const { return font_ ? font_->scale() : 1.0f; }
  // The skins the next buttons draw with; a null pressed skin keeps the idle skin while held.
  void setButtonSkin(const ShaderPtr& skin) { skin_ = skin; }
  void setButtonPressedSkin(const ShaderPtr& skin) { pressedSkin_ = skin; }

  // A rectangle with the shader's texture stretched over it. A null shader draws nothing.
  void rect(float x, float y, float width, float height, const ShaderPtr& shader);
  // As rect, with its edges moved to the nearest whole pixels: rectangles that share an edge
  // then meet without a seam of what lies behind, and without overlapping.
  void rectOnPixels(float x, float y, float width, float height, const ShaderPtr& shader);
  // A rectangle centred at (cx, cy), turned by angle radians (clockwise on screen).
  void rectRotated(float cx, float cy, float width, float height, float angle, const ShaderPtr& shader);
  // The outline texts get until it is popped; pushes nest, each pop restores the one before.
  void pushTextOutline(const TextOutline& outline);
  void popTextOutline();

  // Text with the current font at its scale, top-left at (x, y); lines break between words to
  // stay within lineWidth when it is above 0. Outlined by the outline pushed last.
  void text(float x, float y, const std::string& text, float lineWidth = 0.0f);
  Vec2 measureText(const std::string& text, float lineWidth = 0.0f) const;
  // One line of text centred in the rectangle: across by its width, down by its capital
  // letters (Font::capitalsMiddle), so that it sits in the middle of a button's picture.
  void label(float x, float y, float width, float height, const std::string& text);
  // A button: the skin (the pressed skin while held) with the label centred on it (as label()),
  // and what the touches of this frame did to it. It joins the focus ring as role says (Skip for
  // hidden buttons and those a screen serves with keys of its own); the focused one is outlined
  // while the player uses keys, and the confirm key clicks it.
  ButtonState button(float x, float y, float width, float height, const std::string& label,
                     Focus role = Focus::Normal);
  // The touches of this frame (down or ended in it) whose current position lies in the
  // rectangle, in id order.
  std::vector<GuiTouch> touchesIn(float x, float y, float width, float height) const;

  // The focus over the buttons: names the screen drawn in this frame (the focus returns to the
  // main action when it changes) and reads where it stands.
  FocusRing& focus() { return focus_; }
  const FocusRing& focus() const { return focus_; }
  // The keys the next frames move and confirm the focus with; the GUI keeps the reference, so
  // they must live until the next call (or the GUI's end). Until the first call: FocusKeys{}.
  void setFocusKeys(const FocusKeys& keys) { focusKeys_ = &keys; }
  const FocusKeys& focusKeys() const { return *focusKeys_; }
  // Whether this frame is drawn (from beginFrame on): without drawing the calls only answer, and
  // what only draws can be left out.
  bool drawing() const { return drawing_; }
  // Whether the focus is drawn: the player used a key or a controller's button since the last touch.
  bool focusShown() const { return focusShown_; }
  // The game controller's pointer as drawn in this frame (top-left corner, GUI units, and its
  // opacity). Once it has been steered away from the focus, the controller's confirm key is the
  // pointer's and no longer the focus's.
  void setPointer(Vec2 at, float alpha);

  // A font of face at pixel size over printable ASCII and a few currency signs, made once and
  // shared (text sprites use it).
  FontPtr sharedFont(const std::string& face, int pixelSize);

  // Called by the engine around the components' onRenderGUI: the colour starts white, buttons
  // forget clicks too old to pair, and the skins are cleared at the end.
  void beginFrame();
  void endFrame();
  // Forgets the clicks kept for double clicks: a replay starts on a clock of its own.
  void forgetClicks() { buttons_ = ButtonTracker{}; }

 private:
  using Corners = std::array<Vec2, 4>;  // top-left, top-right, bottom-right, bottom-left
  // Quads in GUI units with their texture cells, in the current colour, in one renderer call.
  void drawQuads(const Corners* quads, const UvRect* uvs, std::size_t count, const Shader& shader);
  Engine& engine_;
  // Whether this frame is drawn: without drawing, calls only answer (buttons, measures).
  bool drawing_ = true;
  // Room kept from call to call, so that drawing allocates nothing in a steady frame.
  std::vector<GlyphQuad> glyphs_;
  std::vector<Corners> quads_;
  std::vector<UvRect> uvs_;
  std::vector<platform::Vertex> vertices_;
  std::vector<int> indices_;
  std::optional<UiRect> ui_;
  std::optional<UiRect> viewport_;
  platform::Color color_;
  FontPtr font_;
  ShaderPtr skin_;
  ShaderPtr pressedSkin_;
  std::vector<TextOutline> outlines_;
  std::vector<platform::Color> colours_;  // what each open push replaced
  struct PushedScale {
    FontPtr font;  // null when pushed without a font
    float scale = 1.0f;
  };
  std::vector<PushedScale> scales_;
  ButtonTracker buttons_;
  FocusRing focus_;
  const FocusKeys* focusKeys_;
  bool focusShown_ = false;
  ShaderPtr focusShader_;  // plain colour, for the focus outline
  Vec2 pointerAt_;
  Vec2 pointerAtFocusMove_;
  float pointerAlpha_ = 0.0f;
  // Whether the controller's confirm key belongs to its pointer this frame.
  bool pointerAims() const;
  void drawFocus(float x, float y, float width, float height);
  std::map<std::pair<std::string, int>, FontPtr> sharedFonts_;
};

// Pushes an outline for the scope's texts and pops it at the scope's end.
class TextOutlineScope {
 public:
  TextOutlineScope(Gui& gui, const TextOutline& outline) : gui_(gui) { gui_.pushTextOutline(outline); }
  ~TextOutlineScope() { gui_.popTextOutline(); }
  TextOutlineScope(const TextOutlineScope&) = delete;
  TextOutlineScope& operator=(const TextOutlineScope&) = delete;

 private:
  Gui& gui_;
};

}  // namespace engine
