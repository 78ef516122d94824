#pragma once
// The pointer a game controller moves over the screen: drawn and moved once per frame by every
// screen at the end of its GUI rendering, while a controller is connected.

#include "engine/render/Shader.h"

namespace frame {

// Pointer state between calls, GUI units: the top-left corner of the image, its velocity per
// second and its opacity.
struct ControllerPointer {
  float x = 0.0f, y = 0.0f;
  float vx = 0.0f, vy = 0.0f;
  float alpha = 0.0f;
  engine::ShaderPtr shader;
};

inline ControllerPointer controllerPointer;

// Draws and moves the pointer; "joystick a" taps where it points. Does nothing while no
// controller is connected.
void doMousePointer();

}  // namespace frame
