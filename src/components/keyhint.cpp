/*
 * Decides which key and controller pictures are bound and when a hint may be drawn. load binds the
 * sets that suit the devices present, and icon then finds one picture by its asset name. Drawing
 * is a separate decision taken at draw time: drawControlHint asks keyHintsShown first and draws
 * nothing when it says no.
 */
#include "components/keyhint.h"

#include <utility>

#include "components/gamescreen.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "frame/Screen.h"
#include "frame/keycap.h"

namespace frame {

void KeyHintIcons::load() {
  engine::Engine& engine = engine::Engine::instance();
  const bool bb10 = engine.platform().deviceKind() == "BB10 Phone";
  // Both sets can be bound in one call, and a set whose device is absent keeps what it had, so
  // calling load again is harmless.
  if ((bb10 && Screen.square()) || engine.platform().hasKeyboard()) {
    qButtonShader = GameScreen::texture("qkey");
    oButtonShader = GameScreen::texture("okey");
    pButtonShader = GameScreen::texture("pkey");
  }
  if (engine.input().controllerCount() > 0) {
    aButtonShader = GameScreen::texture("xboxA");
    bButtonShader = GameScreen::texture("xboxB");
    lbButtonShader = GameScreen::texture("xboxLB");
    rbButtonShader = GameScreen::texture("xboxRB");
  }
}

engine::ShaderPtr KeyHintIcons::icon(const std::string& name) const {
  // The table points at the members instead of copying them. A listed name whose picture was not
  // bound gives null, as an unknown name does.
  const std::pair<const char*, const engine::ShaderPtr*> hints[] = {
      {"qkey", &qButtonShader},  {"okey", &oButtonShader},  {"pkey", &pButtonShader},   {"xboxA", &aButtonShader},
      {"xboxB", &bButtonShader}, {"xboxLB", &lbButtonShader}, {"xboxRB", &rbButtonShader}};
  for (const auto& [hintName, hint] : hints)
    if (name == hintName) return *hint;
  return nullptr;
}

bool keyHintsShown() {
  engine::Engine& engine = engine::Engine::instance();
  const engine::Input& input = engine.input();
  return input.controllerCount() > 0 ||
         (engine.platform().hasKeyboard() && input.lastDevice() == engine::InputDevice::Keyboard);
}

void drawControlHint(state::Control control, float x, float y, float width, float height) {
  if (keyHintsShown()) drawKeyHint(state::hintKey(control), x, y, width, height);
}

}  // namespace frame
