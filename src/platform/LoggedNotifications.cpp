/*
 * Passes each scheduled notification straight to the log, its delay included as a number; nothing
 * is timed.
 */
#include "platform/LoggedNotifications.h"

#include "platform/Log.h"

namespace platform {

void LoggedNotifications::schedule(const std::string& text, const std::string& action, const std::string& sound,
                                   double seconds) {
  log("Notification scheduled", text, action, sound, seconds);
}

}  // namespace platform
