/*
 * Starts tasks for a component and remembers them through weak references, so the list by itself
 * keeps no task alive. enterThreads opens the list, run adds to it, and killThreads walks it when
 * the component leaves the scene or is destroyed.
 */
#include "frame/taskowner.h"

#include <utility>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "frame/mthread.h"
#include "platform/Log.h"

namespace frame {

ThreadOwner::~ThreadOwner() { killThreads(); }

std::string ThreadOwner::ownerName() const {
  return self_.object() ? self_.object()->name() : self_.className();
}

ThreadPtr ThreadOwner::run(std::function<void()> body, double delay, const std::string& name) {
  // Built before the task is created, because body is moved into the task's lambda below and its
  // text could not be read afterwards.
  const std::string taskName = (name.empty() ? ownerName() : name) + "(" + taskBodyText(body) + ")";
  Scheduler& scheduler = mthread();
  ThreadPtr task = scheduler.newThread(taskName, [&scheduler, delay, body = std::move(body)] {
    // Sleeps inside the task, so the delay holds up body and not the caller of run.
    scheduler.sleep(delay);
    body();
  });
  if (threads_) {
    // Finished tasks drop out, so the list stays as long as the live ones.
    std::erase_if(*threads_, [](const std::weak_ptr<CThread>& t) { return t.expired(); });
    threads_->push_back(task);
  } else {
    platform::logLine("WARNING: " + ownerName() + " uses component threads but does not registerd for it!");
  }
  return task;
}

void ThreadOwner::printThreads() const {
  std::vector<ThreadPtr> live;
  if (threads_)
    for (const auto& weak : *threads_)
      if (ThreadPtr task = weak.lock()) live.push_back(std::move(task));
  platform::log("Component threads", live.size());
  for (const ThreadPtr& task : live) platform::log("In list:", task->name());
}

// Replaces an earlier list without killing its tasks, so leaveThreads has to come before a second
// enterThreads.
void ThreadOwner::enterThreads() { threads_.emplace(); }

void ThreadOwner::leaveThreads() { killThreads(); }

// The list stays in place, so the destructor's call after leaveThreads skips entries that are gone
// or finished.
void ThreadOwner::killThreads() {
  if (!threads_) return;
  // A copy: unwinding a task may start another one here.
  const std::vector<std::weak_ptr<CThread>> tasks = *threads_;
  for (const auto& weak : tasks)
    if (ThreadPtr task = weak.lock(); task && task->state() != CThread::State::Finished) mthread().kill(task);
}

}  // namespace frame
