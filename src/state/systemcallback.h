#pragma once
// The platform's life-cycle and screen events, handled by one callback registered as
// "_systemCallback".

#include <string>

namespace state {

// What the platform events ask of the game controller, once it exists.
class ControllerEvents {
 public:
  virtual ~ControllerEvents() = default;
  // Seconds until the gas tanks are full.
  virtual double timeUntilFull() = 0;
  virtual void pauseGame() = 0;
  // The screen limits have just been rewritten ("screen_resize"): redo whatever is laid out by
  // the screen's shape. The default lays out nothing.
  virtual void screenResized() {}
};

// Logs "... init systemCallback" and registers _systemCallback with the platform.
void init_systemCallback();
// Handles one platform event by name.
void _systemCallback(const std::string& event);

}  // namespace state
