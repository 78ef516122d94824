#pragma once
// Turns SDL's input events into the game's: the left mouse button is touch 0, fingers are
// touches from 1 up, keys and controller buttons are named key events, controllers come and go.
// Touch positions are pixels of the screen area. A touch that begins outside the area is
// dropped; one that began inside and moves out is held at the area's edge, so it still ends.

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <array>
#include <deque>
#include <map>
#include <set>

#include "platform/Platform.h"
#include "platform/ScreenArea.h"

namespace platform {

class SdlInput {
 public:
  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Appends the game events of e to out. area is the screen area in output pixels; scaleX and
  // scaleY turn window coordinates (mouse) into output pixels.
  void translate(const SDL_Event& e, const ScreenArea& area, float scaleX, float scaleY, int outputWidth,
                 int outputHeight, std::deque<Event>& out);

 private:
  void touch(int id, TouchPhase phase, float x, float y, const ScreenArea& area, std::deque<Event>& out);
  int fingerId(SDL_FingerID finger);

  bool mouseDown_ = false;
  std::map<SDL_FingerID, int> fingers_;    // SDL finger -> the game's touch id
  std::set<int> activeTouches_;            // touches that began inside the area
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  // The left stick's directions held, per controller: up, down, left, right.
  std::map<SDL_JoystickID, std::array<bool, 4>> stick_;
};

}  // namespace platform
