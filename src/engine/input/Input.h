#pragma once
// The input state of the current frame, fed by the engine with the platform's events: touches
// (screen pixels), held keys and keys pressed this frame (by the platform's key names) and the
// connected game controllers. Owned by the engine; main thread only.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "platform/Platform.h"

namespace engine {

// What the player used last: the screen, a keyboard or a game controller.
enum class InputDevice { Touch, Keyboard, Controller };

// The touch id of the synthetic taps of the game controller's pointer.
inline constexpr int kPointerTouchId = 1000;

// Whether a key name is a game controller's ("joystick a"): the platform names them so.
bool isControllerKey(const std::string& name);

struct Touch {
  int id = 0;
  platform::TouchPhase phase = platform::TouchPhase::Began;  // the latest phase seen
  Vec2 position;  // screen pixels, the latest seen
  Vec2 start;     // screen pixels, where the touch began
  bool began = false;  // these three: seen in this frame
  bool moved = false;
  bool ended = false;
  bool down() const { return phase != platform::TouchPhase::Ended; }
};

class Input {
 public:
  // Everything the input holds between frames and in this one: a replay starts its run with
  // the input its run started with.
  struct State {
    std::map<int, Touch> touches;
    std::set<std::string> held;
    std::set<std::string> pressed;
    std::set<int> controllers;
    InputDevice lastDevice = InputDevice::Touch;
  };
  State state() const { return {touches_, held_, pressed_, controllers_, lastDevice_}; }
  void restore(const State& state) {
    touches_ = state.touches;
    held_ = state.held;
    pressed_ = state.pressed;
    controllers_ = state.controllers;
    lastDevice_ = state.lastDevice;
  }

  // Starts a frame: touches that ended last frame go, the this-frame flags clear.
  void beginFrame();
  // Takes one platform event; events that are not input are ignored.
  void handle(const platform::Event& event);

  // Touches that are down or ended in this frame, by id.
  std::vector<Touch> touches() const;
  const Touch* touch(int id) const;
  bool keyHeld(const std::string& name) const { return held_.count(name) != 0; }
  // Went down in this frame (also when it came up again in the same frame).
  bool keyPressed(const std::string& name) const { return pressed_.count(name) != 0; }
  const std::set<std::string>& heldKeys() const { return held_; }
  // The keys that went down in this frame and that nobody took (consume).
  const std::set<std::string>& pressedKeys() const { return pressed_; }
  // Takes a press of this frame away from everyone after (one who acted on it).
  void consume(const std::string& name) {
    if (pressed_.erase(name) != 0) taken_.insert(name);
  }
  // Went down in this frame, taken or not: for a prompt that any confirmation answers.
  bool keyPressedOrTaken(const std::string& name) const { return keyPressed(name) || taken_.count(name) != 0; }
  // The inputs of a joystick no mapping knows that went down in this frame ("b3", "h0.1").
  const std::vector<std::string>& rawPadPresses() const { return rawPadPresses_; }
  // The device of the last touch or key that went down.
  InputDevice lastDevice() const { return lastDevice_; }
  int controllerCount() const { return static_cast<int>(controllers_.size()); }

  // Queues a synthetic touch (screen pixels) with the platform; it arrives next frame like a
  // real one. Needs the engine.
  static void sendTouch(int id, platform::TouchPhase phase, float screenX, float screenY);

 private:
  std::map<int, Touch> touches_;
  std::set<std::string> held_;
  std::set<std::string> pressed_;
  std::set<std::string> taken_;  // presses of this frame that consume() took
  std::set<int> controllers_;
  std::vector<std::string> rawPadPresses_;
  InputDevice lastDevice_ = InputDevice::Touch;
};

}  // namespace engine
