/*
 * Holds notifications in a list until the clock reaches their due time. schedule stamps each entry
 * with an absolute time, and deliverDue has to be called repeatedly to take the due ones out and
 * pass them to the sender, falling back to the log.
 */
#include "platform/NotificationQueue.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/NotificationSender.h"
#include "platform/Platform.h"

namespace platform {

NotificationQueue::NotificationQueue(NotificationSender& sender, Audio& audio, const Clock& clock)
    : sender_(sender), audio_(audio), clock_(clock) {}

double NotificationQueue::now() const {
  const Timestamp t = clock_.timestamp();
  return static_cast<double>(t.seconds) + static_cast<double>(t.nanoseconds) * 1e-9;
}

void NotificationQueue::schedule(const std::string& text, const std::string& action, const std::string& sound,
                                 double seconds) {
  // Erasing before adding keeps at most one entry per text, and the replacement goes to the back
  // of the order.
  std::erase_if(pending_, [&](const Pending& p) { return p.text == text; });
  pending_.push_back({text, action, sound, now() + seconds});
  log("Notification scheduled", text, seconds);
}

void NotificationQueue::deliverDue() {
  sender_.poll();
  if (pending_.empty()) return;
  // One clock reading decides the whole batch; an entry with dueAt equal to t is due.
  const double t = now();
  // Stable: of two falling due together, the one scheduled first is shown first.
  auto due = std::stable_partition(pending_.begin(), pending_.end(), [t](const Pending& p) { return p.dueAt > t; });
  if (due == pending_.end()) return;
  std::vector<Pending> shown(std::make_move_iterator(due), std::make_move_iterator(pending_.end()));
  pending_.erase(due, pending_.end());
  std::stable_sort(shown.begin(), shown.end(), [](const Pending& a, const Pending& b) { return a.dueAt < b.dueAt; });
  for (const Pending& p : shown) {
    // The entry has already left pending_, so a refused one is logged, not retried, and plays no
    // sound.
    if (!sender_.show(p.text, p.action)) {
      log("Notification", p.text, p.action);
      continue;
    }
    if (!p.sound.empty()) {
      const SampleId sample = audio_.loadSample(p.sound);
      if (sample != 0) audio_.play(sample, 1.0f, false);
    }
  }
}

}  // namespace platform
