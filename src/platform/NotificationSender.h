#pragma once
// Shows a notification at once; the desktop's notification service behind NotificationQueue.

#include <string>

namespace platform {

class NotificationSender {
 public:
  virtual ~NotificationSender() = default;
  // Shows the text with an action of that label. False when no service took it.
  virtual bool show(const std::string& text, const std::string& action) = 0;
  // Handles what the service sent back (the player chose the action); never blocks.
  virtual void poll() = 0;
};

}  // namespace platform
