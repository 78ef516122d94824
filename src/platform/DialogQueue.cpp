/*
 * Moves dialogs through two stages: asking appends to the waiting ones, answering takes the front
 * one's callback and button into the answered ones, and delivering runs those callbacks. Only the
 * front dialog can be seen or answered.
 */
#include "platform/DialogQueue.h"

#include <utility>

#include "platform/Log.h"

namespace platform {

void DialogQueue::ask(Dialog dialog) {
  log("Dialog", dialog.title, dialog.message);
  waiting_.push_back(std::move(dialog));
}

std::optional<Platform::PendingDialog> DialogQueue::pending() const {
  if (waiting_.empty()) return std::nullopt;
  return Platform::PendingDialog{waiting_.front().title, waiting_.front().buttons};
}

bool DialogQueue::answer(int button) {
  if (waiting_.empty()) {
    log("Dialog answer without a dialog", button);
    return false;
  }
  Dialog& d = waiting_.front();
  if (button < 0 || button >= static_cast<int>(d.buttons.size())) {
    log("Dialog answer is not a button", d.title, button);
    return false;
  }
  log("Dialog answered", d.title, d.buttons[static_cast<std::size_t>(button)]);
  answered_.emplace_back(std::move(d.callback), button);
  waiting_.pop_front();
  return true;
}

void DialogQueue::deliver() {
  // Callbacks may ask for further dialogs, which answer at a later delivery.
  std::vector<std::pair<std::function<void(int)>, int>> due;
  // Emptying answered_ before the loop lets a callback add new answers without disturbing the list
  // being walked.
  due.swap(answered_);
  for (auto& [callback, button] : due)
    if (callback) callback(button);
}

}  // namespace platform
