#include "frame/tasksignal.h"

#include <algorithm>
#include <utility>

#include "frame/taskthread.h"

namespace frame {

CSignal::~CSignal() {
  // Detach first: a task dropped below must not find this signal in its list.
  const std::vector<std::shared_ptr<CThread>> waiting = std::move(waiters_);
  for (const auto& task : waiting) std::erase(task->waitsOn_, this);
}

}  // namespace frame
