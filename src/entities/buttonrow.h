#pragma once
// The craft's row of on-screen buttons: which key and key icon each button gets, and where the
// buttons stand. GUI units; the row is centred on x = 0.

#include <array>
#include <string>
#include <vector>

#include "state/controls.h"

namespace entities {

struct ButtonKey {
  std::string key;   // the platform's key name
  std::string icon;  // the shader name of its hint picture
};

// Keys of a row of count buttons, left to right: two or three buttons get the keys of the left,
// (middle,) right positions, positions holding the player's keys of the device (by default Q, O,
// P on the keyboard or L1, A, R1 on a game controller); any other count gets none (touch only).
// The icon is the shader of the key's picture, empty for keys without one.
std::vector<ButtonKey> buttonRowKeys(std::size_t count, const std::array<std::string, 3>& positions);
// The positions' keys of controls for the keyboard or for a game controller.
std::array<std::string, 3> buttonPositionKeys(const state::Controls& controls, bool controllerConnected);

struct ButtonRowLayout {
  float width = 300.0f;    // side of each button
  float padding = 256.0f;  // gap between neighbours
  float posX = 0.0f;       // left edge of the first button
  float y = 0.0f;          // top edge of the buttons' touch areas
  std::vector<float> xs;   // left edge of each button
};

// Buttons 300 wide and 256 apart, shrunk together so that the row fits guiWidth; the touch
// areas' top edge 320 above guiBottom.
ButtonRowLayout layoutButtonRow(std::size_t count, float guiWidth, float guiBottom);

}  // namespace entities
