#pragma once
// A text bubble: a box whose text types itself out, then waits for a tap (optionally) and goes.
// Drawn in the GUI pass, or shown as a text sprite in the world. A tap is the key "joystick a"
// or any touch that ends; while the game is paused the bubble neither draws nor hears taps.
// Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/gui/ButtonTracker.h"
#include "engine/gui/Font.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneObject.h"
#include "frame/CGameComponent.h"
#include "frame/action.h"
#include "frame/tasksignal.h"

namespace engine {
class ComponentRegistry;
class TextSprite;
}  // namespace engine

namespace frame {

// What a bubble is made with; what is left unset falls back to the class defaults.
struct TextBubbleOptions {
  float x = 0.0f;  // GUI point of the top left corner (world units with asSceneObject)
  float y = 0.0f;
  std::optional<float> width;
  std::optional<float> height;
  bool asSceneObject = false;  // the text as a text sprite in the scene instead of GUI text
  double rate = 1.0 / 30.0;    // seconds per typed character
  std::optional<engine::Vec2> margin;  // text inset: horizontal, vertical
  engine::ShaderPtr background;        // drawn behind the bubble; none by default
  std::string text = "No text";
  double wait = 0.0;  // seconds to linger once the text is complete (and tapped)
  engine::FontPtr font;  // none: the game font
  std::string align = "left";
  std::string valign = "middle";
  bool noRemove = false;   // stay when done, for the caller to remove
  bool waitTouch = false;  // wait for a tap once the text is complete
  std::optional<float> scale;  // text scale
  bool noShowTap = false;      // no "tap" prompt while waiting for the tap
};

class CTextBubble : public CGameComponent {
 public:
  // What the next bubbles get when their options leave these unset; a caller may change them
  // for every later bubble.
  struct Defaults {
    float scale = 1.0f;
    float width = 512.0f;
    float height = 128.0f;
    engine::Vec2 margin{64.0f, 32.0f};
  };
  static Defaults defaults;
  // Bubbles made so far in this program; names the next bubble's object.
  static int bubbleCount;

  struct Signals {
    CSignal* fullText = nullptr;
    CSignal* finish = nullptr;
  };

  // A new bubble on its own scene object "textbubble<n>" at (x, y, 0), already in the scene
  // under the main scene object. The object owns the bubble.
  static CTextBubble* create(const TextBubbleOptions& options = {});

  // Types text (the bubble's own when none is given) in a task of the bubble, which ends when
  // the bubble leaves the scene. fullText is raised once all of the text shows, finish once the
  // bubble is done (after its tap and its wait).
  Signals start(std::optional<std::string> text = std::nullopt);
  // Fades the bubble out over 0.1 s and destroys its object after that. Once only; later calls
  // do nothing.
  void remove();
  std::string getName() const { return "CTextBubble"; }

  // Taps, then the bubble: background, tap prompt and the text typed so far.
  void onRenderGUI() override;

  // The box the text is laid out in, GUI units: the bubble less its margins, raised by 16.
  engine::GuiRect textBox() const;
  // The band right under the bubble where the tap prompt shows.
  engine::GuiRect tapBand() const;

  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  bool asSceneObject = false;
  double rate = 0.0;
  engine::Vec2 margin;
  engine::ShaderPtr background;
  std::string text;
  double wait = 0.0;
  engine::FontPtr font;
  std::string align, valign;
  bool noRemove = false, waitTouch = false, noShowTap = false;
  float scale = 1.0f;

  std::string visibleText;  // the part typed so far
  float backAlpha = 0.0f;   // 0 to 1
  bool visible = false;
  bool renderTap = false;
  CSignal touch;     // a tap
  CSignal fullText;  // the whole text shows
  // The bubble is done; null once it has been raised (start makes a new one).
  std::unique_ptr<CSignal> finish;

 private:
  void apply(const TextBubbleOptions& options);
  // The task's body: type, tap, wait, finish, go.
  void play();
  void typeText();
  void drawTapPrompt();
  // Animates backAlpha; replaces a fade still running.
  void fadeBack(float goal, double seconds, Easing easing);

  // The bubble's object until remove forgets it; weak, since the object owns the bubble.
  std::weak_ptr<engine::SceneObject> so_;
  engine::TextSprite* textSprite_ = nullptr;
  engine::ShaderPtr tapButton_;
  std::unique_ptr<CAction> backFade_;
};

// Registers "CTextBubble" (base "CGameComponent") with its members.
void registerTextBubbleClass(engine::ComponentRegistry& registry);

}  // namespace frame
