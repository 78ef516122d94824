#pragma once
// The game's text button: a picture, tinted, with an invisible press area over it (often a
// little taller than the picture) and the label in the game font at a scale, centred on the
// picture by its capitals. Inside onRenderGUI only.

#include <string>

#include "engine/gui/ButtonTracker.h"
#include "engine/gui/FocusRing.h"
#include "engine/render/Shader.h"
#include "frame/util.h"

namespace frame {

// True on a click (a double click too); the click sound is the caller's. The game font's scale
// is put back after the label.
bool drawTextButton(const std::string& label, const engine::GuiRect& picture, const engine::GuiRect& press,
                    float scale, const engine::ShaderPtr& background, platform::Color tint = colors::WHITE,
                    engine::Focus focus = engine::Focus::Normal);

}  // namespace frame
