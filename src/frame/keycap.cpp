#include "frame/keycap.h"

#include <array>
#include <utility>

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "frame/core.h"
#include "frame/fonts.h"
#include "platform/KeyNames.h"

namespace frame {

const char* keyPicture(const std::string& key) {
  // The keys the game has pictures of, by the pictures' shader names.
  static constexpr std::array<std::pair<const char*, const char*>, 7> kPictures{{
      {"q", "qkey"},
      {"o", "okey"},
      {"p", "pkey"},
      {"joystick a", "xboxA"},
      {"joystick b", "xboxB"},
      {"joystick l1", "xboxLB"},
      {"joystick r1", "xboxRB"},
  }};
  for (const auto& [name, picture] : kPictures)
    if (key == name) return picture;
  return nullptr;
}

namespace {

// The cap's label fills at most this much of the cap's width.
constexpr float kCapLabelFill = 0.8f;
constexpr float kCapLabelScale = 1.2f;

}  // namespace

void drawKeyHint(const std::string& key, float x, float y, float width, float height) {
  engine::Gui& gui = engine::Engine::instance().gui();
  if (key.empty() || !gui.drawing()) return;
  if (const char* picture = keyPicture(key)) {
    gui.rect(x, y, width, height, core::getShader(picture));
    return;
  }
  const float alpha = gui.color().a;
  gui.pushColor(0.1f, 0.1f, 0.15f, 0.85f * alpha);
  gui.rect(x, y + height * 0.1f, width, height * 0.8f, core::getShader("white"));
  gui.popColor();
  if (gameFontNS) {
    const std::string shown = platform::keyDisplayName(key);
    gui.setFont(gameFontNS);
    gui.pushColor(1.0f, 1.0f, 1.0f, alpha);
    // Shrunk to the cap where the name runs wide.
    gui.pushFontScale(kCapLabelScale);
    const float natural = gui.measureText(shown).x;
    const bool shrunk = natural > width * kCapLabelFill;
    if (shrunk) gui.pushFontScale(kCapLabelScale * width * kCapLabelFill / natural);
    gui.label(x, y, width, height, shown);
    if (shrunk) gui.popFontScale();
    gui.popFontScale();
    gui.popColor();
  }
}

}  // namespace frame
