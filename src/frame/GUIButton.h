#pragma once
// A retained button drawn every frame in the GUI pass with the GUI's skinned button: it grows
// by a tenth while held and delivers clicks and double-clicks to its handlers. position is the
// top-left corner, in GUI units; a button with a bottomGap is raised, when the screen is too
// short for it, to keep that gap above the screen's bottom edge.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/gui/ButtonTracker.h"
#include "engine/gui/FocusRing.h"
#include "engine/gui/Font.h"
#include "engine/render/Shader.h"
#include "frame/CGameComponent.h"

namespace engine {
class ComponentRegistry;
}

namespace frame {

class CAnimatePropertyAction;

class CGUIButton : public CGameComponent {
 public:
  using Handler = std::function<void(CGUIButton& button)>;

  CGUIButton();
  ~CGUIButton() override;
  void onRenderGUI() override;
  // Where the button stands on the current screen (before its held zoom), GUI units.
  engine::GuiRect rect() const;

  engine::ShaderPtr skin;        // the idle look
  engine::ShaderPtr skinActive;  // the look while held; none keeps the idle look
  bool active = true;            // false: drawn faded, clicks are not delivered
  std::string text;
  engine::FontPtr font;          // none keeps the GUI's current font
  float scale = 1.0f;            // font scale of the label
  float alpha = 1.0f;
  bool disabled = false;         // true: drawn, but never reacts
  engine::Focus focus = engine::Focus::Normal;  // its part in the keys' focus while it is shown
  bool pressed = false;          // held in the previous frame
  float zoom = 0.0f;             // growth as a fraction of the size
  std::unique_ptr<CAnimatePropertyAction> animator;  // 0.1 s linear tween of zoom
  engine::Vec2 position;
  engine::Vec2 size;
  float bottomGap = -1.0f;       // GUI units kept below the button at least; negative: none
  Handler onClick;
  Handler onDoubleClick;
};

// Registers "CGUIButton" with its members.
void registerGuiButtonClass(engine::ComponentRegistry& registry);

}  // namespace frame
