#pragma once
// Ties tasks to a component: the tasks started through its run die when it leaves the scene.
// CGameComponent has this; a component class with another base (the collider) mixes it in and
// calls enterThreads and leaveThreads first thing in its own scene hooks.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/taskthread.h"

namespace engine {
class Component;
}

namespace frame {

class ThreadOwner {
 public:
  ThreadOwner(const ThreadOwner&) = delete;
  ThreadOwner& operator=(const ThreadOwner&) = delete;

  // Starts a task on mthread() named (name, or the component's name) + "(" + body text + ")";
  // with a delay in seconds it first sleeps that long. A component that has not entered the
  // scene yet gets the task all the same, with a warning: nothing will kill it on leaving.
  ThreadPtr run(std::function<void()> body, double delay = 0.0, const std::string& name = "");
  // Logs how many of its tasks are alive and their names.
  void printThreads() const;

 protected:
  // self: the component this is mixed into; it outlives this part of it.
  explicit ThreadOwner(const engine::Component& self) : self_(self) {}
  // Kills what is left, since the tasks' code refers to the component.
  ~ThreadOwner();
  // On entering the scene: starts a new, empty list of tasks.
  void enterThreads();
  // On leaving the scene: kills every task of the list.
  void leaveThreads();

 private:
  // The component's name in task names and warnings: its scene object's name, or its class
  // name while it is not attached.
  std::string ownerName() const;
  void killThreads();
  const engine::Component& self_;
  // Refers weakly; absent until the component first enters the scene.
  std::optional<std::vector<std::weak_ptr<CThread>>> threads_;
};

}  // namespace frame
