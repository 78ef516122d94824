#pragma once
// Local notifications: a message the player sees later, outside the game. The desktop shows it
// through the freedesktop notification service while the game still runs; headless runs log it.

#include <string>

namespace platform {

class Notifications {
 public:
  virtual ~Notifications() = default;
  // Schedules a notification with a text, the label of its action and a sound (a data file
  // path; the extension may be one of another platform's), due in `seconds` from now (platform
  // clock). A pending notification of the same text is replaced: one message is enough.
  virtual void schedule(const std::string& text, const std::string& action, const std::string& sound,
                        double seconds) = 0;
};

}  // namespace platform
