#include "entities/buttonrow.h"

namespace entities {

std::vector<ButtonKey> buttonRowKeys(std::size_t count, bool controllerConnected) {
  if (count == 3) {
    if (controllerConnected) return {{"joystick l1", "xboxLB"}, {"joystick a", "xboxA"}, {"joystick r1", "xboxRB"}};
    return {{"q", "qkey"}, {"o", "okey"}, {"p", "pkey"}};
  }
  if (count == 2) {
    if (controllerConnected) return {{"joystick l1", "xboxLB"}, {"joystick r1", "xboxRB"}};
    return {{"q", "qkey"}, {"p", "pkey"}};
  }
  return {};
}

ButtonRowLayout layoutButtonRow(std::size_t count, float guiWidth, float guiBottom) {
  ButtonRowLayout row;
  float total = (row.width + row.padding) * static_cast<float>(count);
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
