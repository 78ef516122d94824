/*
 * Keeps one message and the time it runs out, and draws it while the clock is still below that
 * time.
 */
#include "engine/gui/Notice.h"

#include "engine/gui/Gui.h"

namespace engine {

namespace {
constexpr float kScale = 0.8f;
constexpr float kMargin = 24.0f;  // GUI units from the UI area's sides and foot
const platform::Color kOutline{0.0f, 0.0f, 0.0f, 0.85f};
constexpr float kOutlineWidth = 3.0f;
// showing() returns a reference, so its empty answer must outlive the call.
const std::string kNone;
}  // namespace

void Notice::show(const std::string& text, double now) {
  text_ = text;
  until_ = now + kSeconds;
}

const std::string& Notice::showing(double now) const { return now < until_ ? text_ : kNone; }

void Notice::draw(Gui& gui, double now) const {
  const std::string& text = showing(now);
  if (text.empty() || !font_ || font_->empty()) return;
  const FontPtr previousFont = gui.font();
  gui.setFont(font_);
  // Comes before measureText, so that the size is measured at the scale the text is drawn with.
  gui.pushFontScale(kScale);
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.pushTextOutline({kOutline, kOutlineWidth});
  const UiRect ui = gui.uiDimensions();
  const float width = ui.width - 2.0f * kMargin;
  const Vec2 size = gui.measureText(text, width);
  // Text hangs from its top-left corner, so its height comes off: with the area's foot at 384 and
  // text 40 high, y is 320.
  gui.text(ui.x - ui.width / 2.0f + kMargin, ui.y + ui.height / 2.0f - kMargin - size.y, text, width);
  gui.popTextOutline();
  gui.popColor();
  gui.popFontScale();
  gui.setFont(previousFont);
}

}  // namespace engine
