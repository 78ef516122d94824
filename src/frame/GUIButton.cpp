#include "frame/GUIButton.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/scene/ComponentRegistry.h"
#include "frame/Screen.h"
#include "frame/moveaction.h"

namespace frame {

namespace {

// Faded buttons draw at this part of their opacity.
constexpr float kInactiveAlpha = 0.2f;
// A held button grows by this part of its size over the animator's duration.
constexpr float kHeldZoom = 0.1f;
constexpr double kZoomSeconds = 0.1;

// The button's own zoom, for its animator; it does not keep the button alive (the button owns
// the animator).
class ZoomOf : public PropertyTarget {
 public:
  explicit ZoomOf(CGUIButton& button) : button_(button) {}
  engine::Value get(const std::string& name) const override {
    return name == "zoom" ? engine::Value{static_cast<double>(button_.zoom)} : engine::Value{};
  }
  bool set(const std::string& name, const engine::Value& value) override {
    const double* v = value.as<double>();
    if (name != "zoom" || !v) return false;
    button_.zoom = static_cast<float>(*v);
    return true;
  }

 private:
  CGUIButton& button_;
};

}  // namespace

CGUIButton::CGUIButton()
    : animator(std::make_unique<CAnimatePropertyAction>(std::make_shared<ZoomOf>(*this), "zoom",
                                                        engine::Value{0.0}, kZoomSeconds, EASING_NONE)) {}

CGUIButton::~CGUIButton() = default;

engine::GuiRect CGUIButton::rect() const {
  float top = position.y;
  // Until the first "screen_resize" the limits are not known and the button keeps its place.
  if (bottomGap >= 0.0f && Screen.UI) top = std::min(top, static_cast<float>(Screen.max.y) - bottomGap - size.y);
  return {position.x, top, size.x, size.y};
}

void CGUIButton::onRenderGUI() {
  engine::Gui& gui = engine::Engine::instance().gui();
  gui.setButtonSkin(skin);
  gui.setButtonPressedSkin(skinActive);
  if (font) gui.setFont(font);
  gui.pushColor(1.0f, 1.0f, 1.0f, active ? alpha : kInactiveAlpha * alpha);

  const float gx = zoom * size.x, gy = zoom * size.y;
  if (scale != 1.0f) gui.pushFontScale(scale);
  const engine::GuiRect at = rect();
  // A hidden or inactive button is no place for the focus.
  const engine::Focus role = active && !disabled && alpha > 0.0f ? focus : engine::Focus::Skip;
  const engine::ButtonState answer =
      gui.button(at.x - gx / 2.0f, at.y - gy / 2.0f, at.width + gx, at.height + gy, text, role);
  if (scale != 1.0f) gui.popFontScale();
  gui.popColor();

  if (disabled) return;
  const bool held = answer == engine::ButtonState::Held;
  if (engine::isClick(answer)) {
    animator->stop();
    zoom = 0.0f;
    // Read at the moment of the click: a handler may have been set since the last frame.
    const Handler handler = answer == engine::ButtonState::Clicked ? onClick : onDoubleClick;
    if (active && handler) handler(*this);
  } else if (held && !pressed) {
    animator->to = engine::Value{static_cast<double>(kHeldZoom)};
    animator->start();
  } else if (answer == engine::ButtonState::Idle && pressed) {
    animator->to = engine::Value{0.0};
    animator->start();
  }
  pressed = held;
}

void registerGuiButtonClass(engine::ComponentRegistry& registry) {
  registry.add<CGUIButton>("CGUIButton", "CGameComponent")
      .member("skin", &CGUIButton::skin)
      .member("skinActive", &CGUIButton::skinActive)
      .member("active", &CGUIButton::active)
      .member("text", &CGUIButton::text)
      .member("scale", &CGUIButton::scale)
      .member("alpha", &CGUIButton::alpha)
      .member("disabled", &CGUIButton::disabled)
      .member("zoom", &CGUIButton::zoom)
      .member("position", &CGUIButton::position)
      .member("size", &CGUIButton::size)
      .member("bottomGap", &CGUIButton::bottomGap);
}

}  // namespace frame
