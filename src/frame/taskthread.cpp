#include "frame/taskthread.h"

#include <cassert>
#include <utility>

#include "frame/mthread.h"

namespace frame {

CThread::CThread(Scheduler& scheduler, std::uint64_t id, std::string name, std::function<void()> body)
    : scheduler_(&scheduler),
      id_(id),
      name_(std::move(name)),
      body_(std::move(body)),
      fiber_([this] { scheduler_->enter(*this); }, scheduler.stacks_) {}

CThread::~CThread() {
  // Held by nothing while suspended: the stack goes, its locals are destroyed, its code stops.
  if (fiber_.started() && !fiber_.finished()) {
    assert(scheduler_ && !fiber_.running());
    killed_ = true;
    scheduler_->unwind(*this);
  }
  if (scheduler_) scheduler_->tasks_.erase(id_);
}

CThread::State CThread::state() const {
  if (fiber_.running()) return State::Running;
  if (fiber_.finished() || killed_) return State::Finished;
  return State::Suspended;
}

}  // namespace frame
