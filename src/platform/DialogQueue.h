#pragma once
// The alert dialogs with buttons that the game asked for, in order, and the answers not yet
// handed to the game. The window answers each at once (its message box holds the frame);
// headless, the first waits until it is answered by hand (automation, tests). Main thread only.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform {

class DialogQueue {
 public:
  struct Dialog {
    std::string title, message;
    std::vector<std::string> buttons;
    std::function<void(int)> callback;
  };

  void ask(Dialog dialog);
  std::optional<Platform::PendingDialog> pending() const;
  // Answers the first waiting dialog; false (and logged) when none waits or the button is not one
  // of its buttons.
  bool answer(int button);
  // Runs the callbacks of the answered dialogs, in the order they were answered.
  void deliver();

 private:
  std::deque<Dialog> waiting_;
  std::vector<std::pair<std::function<void(int)>, int>> answered_;
};

}  // namespace platform
