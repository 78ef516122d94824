/*
 * Works out the button row from plain values: keys are chosen by position, positions come from the
 * player's controls, and the layout depends only on the count and the GUI's size.
 */
#include "entities/buttonrow.h"

#include "frame/keycap.h"
#include "state/controls.h"

namespace entities {

std::vector<ButtonKey> buttonRowKeys(std::size_t count, const std::array<std::string, 3>& positions) {
  const auto key = [](const std::string& name) {
    const char* picture = frame::keyPicture(name);
    // A key without a picture gives a null pointer, which a std::string must not be built from.
    return ButtonKey{name, picture ? picture : ""};
  };
  if (count == 3) return {key(positions[0]), key(positions[1]), key(positions[2])};
  if (count == 2) return {key(positions[0]), key(positions[2])};
  return {};
}

std::array<std::string, 3> buttonPositionKeys(const state::Controls& c, bool controllerConnected) {
  using state::Control;
  const auto of = [&](Control control) { return controllerConnected ? c[control].pad : c[control].key; };
  return {of(Control::CraftLeft), of(Control::CraftMiddle), of(Control::CraftRight)};
}

ButtonRowLayout layoutButtonRow(std::size_t count, float guiWidth, float guiBottom) {
  ButtonRowLayout row;
  float total = (row.width + row.padding) * static_cast<float>(count);
  // Four buttons need 4 × 556 = 2224. In a width of 1112 the scale is 0.5, giving sides of 150,
  // gaps of 128 and left edges at -492, -214, 64 and 342; the last button ends at 492, so the row
  // is centred.
  if (total > guiWidth) {
    const float scale = guiWidth / total;
    row.width *= scale;
    row.padding *= scale;
    total *= scale;
  }
  row.posX = -total / 2.0f + row.padding / 2.0f;
  row.y = guiBottom - 320.0f;
  float x = row.posX;
  for (std::size_t i = 0; i < count; ++i) {
    row.xs.push_back(x);
    x += row.width + row.padding;
  }
  return row;
}

}  // namespace entities
