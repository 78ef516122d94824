/*
 * Shared drawing and input pieces for the screens: thin wrappers that look up the engine singleton
 * on each call and hold no state. Whatever colour or font scale they push, they pop before
 * returning, so a caller's GUI settings carry on unchanged.
 */
#include "components/gamescreen.h"

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/render/Shaders.h"
#include "frame/Screen.h"
#include "frame/core.h"
#include "frame/fonts.h"
#include "frame/util.h"
#include "platform/Log.h"

namespace frame {

using engine::Engine;

engine::ShaderPtr GameScreen::texture(const std::string& name) {
  engine::ShaderPtr found = core::getShader(name);
  if (found == Engine::instance().shaders().none()) platform::log("Screen texture missing", name);
  return found;
}

void screenBand(const engine::ShaderPtr& white, float top, float height, float alpha) {
  engine::Gui& gui = Engine::instance().gui();
  gui.pushColor(0.0f, 0.0f, 0.0f, alpha);
  gui.rect(static_cast<float>(Screen.min.x), top, static_cast<float>(Screen.max.x - Screen.min.x), height, white);
  gui.popColor();
}

void centredLine(const std::string& text, float y, float scale) {
  // Returns before the push, so pushes and pops stay paired when the font is not there.
  if (!gameFontNS) return;
  engine::Gui& gui = Engine::instance().gui();
  gui.pushFontScale(gameFontNS, scale);
  drawString(gameFontNS, text, static_cast<float>(Screen.min.x), y, static_cast<float>(Screen.max.x - Screen.min.x),
             0.0f, "center");
  gui.popFontScale();
}

bool keyPressed(const char* name) { return Engine::instance().input().keyPressed(name); }

bool controllerConnected() { return Engine::instance().input().controllerCount() > 0; }

}  // namespace frame
