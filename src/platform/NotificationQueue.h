#pragma once
// The desktop's local notifications: each waits until it falls due and is then shown by the
// sender, with its sound played by the game; when no service takes it, it goes to the log. What
// is due after the game has quit is never shown.

#include <string>
#include <vector>

#include "platform/Notifications.h"

namespace platform {

class Audio;
class Clock;
class NotificationSender;

class NotificationQueue final : public Notifications {
 public:
  // sender, audio and clock are not owned and must outlive the queue.
  NotificationQueue(NotificationSender& sender, Audio& audio, const Clock& clock);

  void schedule(const std::string& text, const std::string& action, const std::string& sound,
                double seconds) override;
  // Shows every notification that has fallen due, in the order they fall due, and lets the
  // sender handle its replies. Called once per frame by the platform.
  void deliverDue();
  std::size_t pendingCount() const { return pending_.size(); }

 private:
  struct Pending {
    std::string text, action, sound;
    double dueAt = 0.0;  // clock seconds
  };
  double now() const;

  NotificationSender& sender_;
  Audio& audio_;
  const Clock& clock_;
  std::vector<Pending> pending_;  // in the order scheduled
};

}  // namespace platform
