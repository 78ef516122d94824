/*
 * Draws a tinted picture, lays a press area and a label over it, and tells whether the area was
 * clicked. The picture and the press area are separate rectangles, so a button can react beyond
 * what it shows.
 */
#include "components/textbutton.h"

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "frame/fonts.h"

namespace frame {

bool drawTextButton(const std::string& label, const engine::GuiRect& picture, const engine::GuiRect& press,
                    float scale, const engine::ShaderPtr& background, platform::Color tint, engine::Focus focus) {
  engine::Gui& gui = engine::Engine::instance().gui();
  gui.pushColor(tint);
  gui.rect(picture.x, picture.y, picture.width, picture.height, background);
  gui.popColor();
  // The press area and the label in white, whatever the caller draws in.
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  // Without skins and with an empty text the press area adds nothing to the picture.
  gui.setButtonSkin(nullptr);
  gui.setButtonPressedSkin(nullptr);
  const engine::ButtonState state = gui.button(press.x, press.y, press.width, press.height, "", focus);
  // Without the game font the label is left out, but the button still answers.
  if (gameFontNS) {
    gui.pushFontScale(gameFontNS, scale);
    gui.setFont(gameFontNS);
    gui.label(picture.x, picture.y, picture.width, picture.height, label);
    gui.popFontScale();
  }
  gui.popColor();
  return engine::isClick(state);
}

}  // namespace frame
