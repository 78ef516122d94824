#pragma once
// Notifications of the headless backend: each is written to the log when scheduled, and
// nothing else happens.

#include "platform/Notifications.h"

namespace platform {

class LoggedNotifications final : public Notifications {
 public:
  // Logs "Notification scheduled" with the text, action, sound and seconds.
  void schedule(const std::string& text, const std::string& action, const std::string& sound,
                double seconds) override;
};

}  // namespace platform
