#pragma once
// A signal: the list of tasks waiting on it, in the order in which they began to wait. The list
// keeps its waiting tasks alive; whoever creates a signal owns it (an action's `finish`, a text
// bubble's touch, the result of mthread().delay).

#include <memory>
#include <vector>

namespace frame {

class CThread;

class CSignal {
 public:
  CSignal() = default;
  // Tasks still waiting only on this signal are dropped (unwound, their code does not go on);
  // tasks that also wait on other signals keep waiting on those.
  ~CSignal();
  // Waiting tasks point at their signals: a signal stays where it was made.
  CSignal(const CSignal&) = delete;
  CSignal& operator=(const CSignal&) = delete;

  // The waiting tasks, oldest waiter first.
  const std::vector<std::shared_ptr<CThread>>& waiters() const { return waiters_; }

 private:
  friend class Scheduler;
  std::vector<std::shared_ptr<CThread>> waiters_;
};

}  // namespace frame
