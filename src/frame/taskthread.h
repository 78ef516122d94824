#pragma once
// The record of one task: its name, its body on its own stack, and where it waits. Records are
// shared: the scheduler's sleeper list and the lists of the signals a task waits on keep it
// alive; a task held by nothing is dropped, and its stack is unwound without running its code.

#include <cstdint>
#include <functional>
#include <memory>
#include "frame/sourcepoint.h"
#include <string>
#include <vector>

#include "frame/taskfiber.h"

namespace frame {

class CSignal;
class Scheduler;

class CThread {
 public:
  enum class State { Suspended, Running, Finished };

  ~CThread();
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // Unique per scheduler, in order of creation.
  std::uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  // Compared by Scheduler::killAllOwnedBy; null at creation.
  const void* owner() const { return owner_; }
  void setOwner(const void* owner) { owner_ = owner; }
  // The signals the task waits on; empty unless it waits.
  const std::vector<CSignal*>& waitsOn() const { return waitsOn_; }
  // Suspended covers a task that has not run yet; Running also covers a task that resumed
  // another one (through a signal) and is waiting for it to suspend.
  State state() const;
  // True once the task was killed; it never runs again after its next suspension.
  bool killed() const { return killed_; }

 private:
  friend class Scheduler;
  friend class CSignal;
  CThread(Scheduler& scheduler, std::uint64_t id, std::string name, std::function<void()> body);

  Scheduler* scheduler_;  // null once the scheduler is gone
  std::uint64_t id_;
  std::string name_;
  const void* owner_ = nullptr;
  std::function<void()> body_;
  TaskFiber fiber_;
  std::vector<CSignal*> waitsOn_;
  CSignal* resumedBy_ = nullptr;  // the signal that ended the last wait
  bool registered_ = true;        // in the scheduler's registry: alive and not waiting
  bool killed_ = false;
  bool hasSuspended_ = false;
  SourcePoint lastSuspension_;
};

using ThreadPtr = std::shared_ptr<CThread>;

}  // namespace frame
