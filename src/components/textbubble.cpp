/*
 * Builds a text bubble on a scene object of its own and runs its life as a task. create makes the
 * object and copies the options, start launches play, and play types the text, waits for the tap
 * and the linger time, raises finish and removes the bubble. onRenderGUI runs beside that task: it
 * turns input into the touch signal the task waits on, and draws the state the task sets
 * (visibleText, backAlpha, renderTap). A bubble shown in the world hears taps the same way but
 * leaves the drawing to its sprites.
 */
#include "components/textbubble.h"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "components/memberproperties.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextSprite.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "frame/core.h"
#include "frame/fonts.h"
#include "frame/moveaction.h"
#include "frame/mthread.h"
#include "frame/util.h"
#include "state/controls.h"
#include "state/gamestate.h"

namespace frame {

using engine::Engine;

CTextBubble::Defaults CTextBubble::defaults;
int CTextBubble::bubbleCount = 0;

namespace {

constexpr double kFadeInSeconds = 0.2;
constexpr double kFadeOutSeconds = 0.1;
constexpr double kSpriteFadeSeconds = 0.2;
constexpr float kTextRaise = 16.0f;
constexpr engine::Vec2 kSceneBackgroundSize{128.0f, 128.0f};
constexpr engine::Vec2 kSceneTextSize{48.0f, 48.0f};
// The tap prompt: the controller's A button picture, or the word "tap" that pulses in size and
// between orange and yellow and sways a little.
constexpr float kTapButtonWidth = 102.0f;
constexpr float kTapButtonHeight = 112.0f;
constexpr float kTapScale = 1.2f;
constexpr float kTapScalePulse = 0.025f;
constexpr float kTapShift = 16.0f;
constexpr double kTapPulseSpeed = 10.0;

// The first count characters (code points) of UTF-8 text.
std::string prefix(const std::string& text, std::size_t count) {
  std::size_t bytes = 0;
  std::size_t characters = 0;
  while (bytes < text.size()) {
    // Bytes of the form 10xxxxxx continue a character, so the cut can only fall before a byte that
    // starts one. For "aéb" and count 2 the loop passes "a" and both bytes of "é", then stops at
    // "b" with bytes at 3. A count beyond the end gives the whole text.
    const bool continuation = (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80;
    if (!continuation && characters++ == count) break;
    ++bytes;
  }
  return text.substr(0, bytes);
}

// Counts the bytes that start a character, the same rule as in prefix, so typeText compares like
// with like.
std::size_t characterCount(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

CTextBubble* CTextBubble::create(const TextBubbleOptions& options) {
  Engine& engine = Engine::instance();
  const engine::ObjectPtr object = engine::SceneObject::create("textbubble" + std::to_string(bubbleCount++));
  CTextBubble* bubble = object->add(engine.components().make<CTextBubble>("CTextBubble"));
  bubble->apply(options);
  object->setPosition({options.x, options.y, 0.0f});
  if (bubble->asSceneObject) {
    if (bubble->background) {
      auto* sprite = object->add(engine.components().make<engine::Sprite>("Sprite"));
      sprite->shader = bubble->background;
      sprite->size = kSceneBackgroundSize;
      sprite->alpha = 0.0f;
    }
    auto* label = object->add(engine.components().make<engine::TextSprite>("TextSprite"));
    label->size = kSceneTextSize;
    label->setFont(bubble->font);
    bubble->textSprite_ = label;
  }
  bubble->so_ = object;
  core::spawnObject(object);
  return bubble;
}

void CTextBubble::apply(const TextBubbleOptions& options) {
  x = options.x;
  y = options.y;
  // Unset options take the defaults as they are at this moment; changing the defaults later leaves
  // this bubble as it is.
  width = options.width.value_or(defaults.width);
  height = options.height.value_or(defaults.height);
  asSceneObject = options.asSceneObject;
  // typeText divides by the rate, so zero must not get through.
  assert(options.rate > 0.0 && "a bubble types at a positive rate");
  rate = options.rate;
  margin = options.margin.value_or(defaults.margin);
  background = options.background;
  text = options.text;
  wait = options.wait;
  font = options.font ? options.font : gameFontNS;
  align = options.align;
  valign = options.valign;
  noRemove = options.noRemove;
  waitTouch = options.waitTouch;
  scale = options.scale.value_or(defaults.scale);
  noShowTap = options.noShowTap;
  finish = std::make_unique<CSignal>();
}

CTextBubble::Signals CTextBubble::start(std::optional<std::string> newText) {
  if (newText) text = std::move(*newText);
  // play gives finish away when it ends, so a bubble started again needs a new signal before its
  // address is returned below.
  if (!finish) finish = std::make_unique<CSignal>();
  run([this] { play(); }, 0.0, "textbubble");
  return {&fullText, finish.get()};
}

void CTextBubble::play() {
  visible = true;
  fadeBack(1.0f, kFadeInSeconds, EASING_IN);
  typeText();
  mthread().signal(&fullText);
  if (waitTouch) {
    renderTap = !noShowTap;
    // typeText waits on touch as well. This wait begins after the typing is over, whether the text
    // ran out or a tap completed it.
    mthread().wait(touch);
    renderTap = false;
  }
  frame::sleep(wait);
  // Whoever waits for the end is woken once; later askers see that it has been.
  const std::unique_ptr<CSignal> done = std::move(finish);
  mthread().signal(done.get());
  if (asSceneObject && textSprite_) {
    CAnimatePropertyAction fade(std::make_shared<MemberProperties>(*textSprite_), "alpha", engine::Value{0.0},
                                kSpriteFadeSeconds);
    // The fade is a local object, so the task has to stay here until it has ended; leaving the
    // block earlier would cut it off.
    if (CSignal* faded = fade.start()) mthread().wait(*faded);
  }
  if (!noRemove) remove();
}

void CTextBubble::typeText() {
  const std::size_t length = characterCount(text);
  const auto show = [this](const std::string& shown) {
    visibleText = shown;
    if (textSprite_) textSprite_->text = shown;
  };
  // Each step adds as many characters as the time it took allows, so a slow frame catches up.
  double count = 1.0;
  double step = rate;
  for (;;) {
    // With a rate of 1/30 s the first pass shows two characters, since count goes from 1 to 2. If
    // the following wait takes 0.1 s, the next pass adds three. The loop ends once count exceeds
    // the length, so the complete text has stood for a tick by then, and an empty text ends after
    // one tick.
    count += step / rate;
    show(prefix(text, static_cast<std::size_t>(std::floor(count))));
    const double before = mthread().now();
    const std::shared_ptr<CSignal> tick = mthread().delay(rate);
    // A tap during the typing completes the text at once.
    if (frame::wait({&touch, tick.get()}) == &touch) {
      show(text);
      return;
    }
    step = mthread().now() - before;
    if (count > static_cast<double>(length)) return;
  }
}

void CTextBubble::remove() {
  const engine::ObjectPtr object = so_.lock();
  if (!object) return;
  fadeBack(0.0f, kFadeOutSeconds, EASING_OUT);
  visible = false;
  // The object is given as long as the fade takes, so the bubble is not gone before it has faded.
  // Forgetting the object next turns later calls into no-ops.
  core::destroy(object, kFadeOutSeconds);
  so_.reset();
}

void CTextBubble::fadeBack(float goal, double seconds, Easing easing) {
  backFade_ = std::make_unique<CAnimatePropertyAction>(std::make_shared<MemberProperties>(*this), "backAlpha",
                                                       engine::Value{double{goal}}, seconds, easing);
  backFade_->start();
}

engine::GuiRect CTextBubble::textBox() const {
  // A bubble of 512 by 128 at (0, 0) with margins 64 and 32 gets the box (64, 16) of 384 by 64.
  return {x + margin.x, y + margin.y - kTextRaise, width - 2.0f * margin.x, height - 2.0f * margin.y};
}

engine::GuiRect CTextBubble::tapBand() const { return {x, y + height, width, kTapButtonHeight}; }

void CTextBubble::onRenderGUI() {
  if (state::currentState() == state::GameState::paused) return;
  Engine& engine = Engine::instance();
  const engine::Input& input = engine.input();
  // A bubble waiting for its tap is the prompt of the moment: a confirmation that the buttons'
  // focus took answers it too.
  const state::Binding& confirm = state::controls()[state::Control::Confirm];
  bool tapped = input.keyPressedOrTaken(confirm.pad) || input.keyPressedOrTaken(confirm.key) ||
                input.keyPressedOrTaken("space");
  for (const engine::Touch& t : input.touches()) tapped = tapped || t.ended;
  if (tapped) mthread().signal(&touch);
  // Must stay below the tap handling: a bubble in the world draws nothing here, but its task still
  // waits for touch.
  if (asSceneObject) return;

  engine::Gui& gui = engine.gui();
  gui.pushColor(1.0f, 1.0f, 1.0f, backAlpha);
  if (background) gui.rect(x, y, width, height, background);
  if (renderTap) drawTapPrompt();
  if (font) {
    gui.pushFontScale(font, scale);
    const engine::GuiRect box = textBox();
    drawString(font, visibleText, box.x, box.y, box.width, box.height, align, valign, {1.0f, 1.0f, 1.0f, backAlpha});
    gui.popFontScale();
  }
  gui.popColor();
}

void CTextBubble::drawTapPrompt() {
  Engine& engine = Engine::instance();
  engine::Gui& gui = engine.gui();
  const engine::GuiRect band = tapBand();
  if (engine.input().controllerCount() > 0) {
    if (!tapButton_) tapButton_ = core::getShader("xboxA");
    gui.rect(band.x + (band.width - kTapButtonWidth) / 2.0f, band.y, kTapButtonWidth, kTapButtonHeight, tapButton_);
    return;
  }
  if (!font) return;
  // The wave runs from -1 to 1 about every 0.63 s. It takes the scale from 1.175 to 1.225, the
  // green part from 0.6 (orange) to 1 (yellow), and the word one unit to either side.
  const auto wave = static_cast<float>(std::sin(kTapPulseSpeed * engine.worldTime()));
  gui.pushFontScale(font, kTapScale + kTapScalePulse * wave);
  drawString(font, "tap", band.x + wave + kTapShift, band.y, band.width, band.height, "center", "bottom",
             {1.0f, 0.8f + 0.2f * wave, 0.0f, backAlpha});
  gui.popFontScale();
}

void registerTextBubbleClass(engine::ComponentRegistry& registry) {
  registry.add<CTextBubble>("CTextBubble", "CGameComponent")
      .member("x", &CTextBubble::x)
      .member("y", &CTextBubble::y)
      .member("width", &CTextBubble::width)
      .member("height", &CTextBubble::height)
      .member("margin", &CTextBubble::margin)
      .member("background", &CTextBubble::background)
      .member("text", &CTextBubble::text)
      .member("rate", &CTextBubble::rate)
      .member("wait", &CTextBubble::wait)
      .member("align", &CTextBubble::align)
      .member("valign", &CTextBubble::valign)
      .member("scale", &CTextBubble::scale)
      .member("asSceneObject", &CTextBubble::asSceneObject)
      .member("noRemove", &CTextBubble::noRemove)
      .member("waitTouch", &CTextBubble::waitTouch)
      .member("noShowTap", &CTextBubble::noShowTap)
      .member("visibleText", &CTextBubble::visibleText)
      .member("backAlpha", &CTextBubble::backAlpha)
      .member("visible", &CTextBubble::visible)
      .member("renderTap", &CTextBubble::renderTap);
}

}  // namespace frame
