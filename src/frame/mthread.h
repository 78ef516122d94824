#pragma once
// The cooperative task scheduler. Timed game behaviour is written as straight-line code in
// tasks that suspend themselves (sleep, yield, wait) and are resumed by a scheduler pass, once
// per frame, or by a raised signal. One thread: a task runs until it suspends; nothing is
// locked.
//
// The game has one scheduler, made at start-up by createScheduler and reached as mthread().
// Tests may make their own Scheduler objects; the free sleep, yield and wait below always
// act on mthread().

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include "frame/sourcepoint.h"
#include <string>
#include <vector>

#include "frame/tasksignal.h"
#include "frame/taskthread.h"

namespace frame {

class Scheduler {
 public:
  using Clock = std::function<double()>;

  // worldTime: the engine's world time in seconds. frameFraction: the part of the world time
  // not yet taken by fixed steps, in seconds (actions subtract it); none reads as 0.
  explicit Scheduler(Clock worldTime, Clock frameFraction = {});
  // Kills every task that is still alive, wherever it waits.
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  double now() const { return worldTime_(); }
  double frameFraction() const { return frameFraction_ ? frameFraction_() : 0.0; }

  // Creates a task queued (due now) for the next pass; from tasks, callbacks or the main loop.
  ThreadPtr newThread(const std::string& name, std::function<void()> body);
  // newThread named "run(" + name + ")"; without a name, a text naming the body's type.
  ThreadPtr run(std::function<void()> body, const std::string& name = "");
  // A task that sleeps seconds, then calls body.
  ThreadPtr runDelayed(double seconds, std::function<void()> body);
  // A task that forever sleeps seconds, then calls body. seconds > 0.
  ThreadPtr runRepeated(double seconds, std::function<void()> body);
  // A task that waits on signal, then calls body. The signal must outlive the wait or the
  // task is dropped with it.
  void doOn(CSignal& signal, std::function<void()> body);
  // A new signal, raised by a task after seconds. Shared: the task keeps it alive.
  std::shared_ptr<CSignal> delay(double seconds);

  // Only inside a task. 0 (or less): returns 0 at once. Otherwise suspends until a pass at
  // least seconds of world time later; returns the world time that passed.
  double sleep(double seconds, SourcePoint where = SourcePoint::current());
  // Only inside a task: resumes in a later pass, at least 0.001 s later; returns the world time
  // that passed.
  double yield(SourcePoint where = SourcePoint::current());
  // Only inside a task: suspends until the signal is raised; returns it.
  CSignal* wait(CSignal& signal, SourcePoint where = SourcePoint::current());
  // Only inside a task: suspends until any of the signals is raised; returns the one that was.
  CSignal* waitMany(const std::vector<CSignal*>& signals,
                    SourcePoint where = SourcePoint::current());
  // Resumes, inside this call and in the order they began to wait, the tasks waiting on the
  // signal when the call begins. A task that waits on it again during the raise needs the next
  // one. Null does nothing.
  void signal(CSignal* signal);

  // One pass: resumes every due sleeper, newest entry first, all against one reading of the
  // clock. Entries queued during the pass wait for a later pass. The main loop calls it once
  // per frame; not from inside a task.
  void update();

  // Removes the task from wherever it is queued or waits and unwinds it; none of its code runs
  // any more. A running task (the caller itself, or one that resumed the caller) ends at its
  // next suspension. Null does nothing.
  void kill(const ThreadPtr& task);
  // Kills every registered task (alive and not waiting on a signal) except "run(nokill)".
  void killAll();
  // Kills every registered task whose owner is the given one.
  void killAllOwnedBy(const void* owner);

  // Logs the registered tasks: identity, name and state.
  void printThreads() const;

  // The task running now, or null outside tasks.
  CThread* current() const { return current_; }
  // Registered tasks (alive and not waiting), by identity.
  std::vector<ThreadPtr> registered() const;

 private:
  friend class CThread;
  friend class CSignal;
  struct Sleeper {
    double wake;
    ThreadPtr task;
  };
  // Runs on the task's own stack: the body, with its errors reported.
  void enter(CThread& task);
  void resume(const ThreadPtr& task, CSignal* by);
  void suspend(CThread& task, const SourcePoint& where);
  // Drops a killed task's stack: its code resumes only to be unwound.
  void unwind(CThread& task);
  void reportError(const CThread& task, const std::string& message) const;
  CThread& self(const char* what) const;
  ThreadPtr strong(CThread& task) const;
  void forget(CThread& task);

  Clock worldTime_;
  Clock frameFraction_;
  // The tasks' stacks, kept between tasks; shared, so a task that outlives its scheduler still
  // has where its stack goes.
  std::shared_ptr<TaskStacks> stacks_ = std::make_shared<TaskStacks>();
  std::vector<Sleeper> sleepers_;
  // Every live task by identity; refers weakly. Those with registered_ set form the registry.
  std::map<std::uint64_t, std::weak_ptr<CThread>> tasks_;
  std::uint64_t nextId_ = 1;
  CThread* current_ = nullptr;
};

// A text naming a task's body for its name in log lines: the callable's type, which for a
// lambda says where it was written.
std::string taskBodyText(const std::function<void()>& body);

// The game's scheduler: (re)made at start-up with the engine's clocks. Replacing it kills the
// tasks of the old one.
Scheduler& createScheduler(Scheduler::Clock worldTime, Scheduler::Clock frameFraction = {});
// The game's scheduler; asserts that it was made.
Scheduler& mthread();

// The scheduler's sleep and yield, for game code inside tasks.
double sleep(double seconds, SourcePoint where = SourcePoint::current());
double yield(SourcePoint where = SourcePoint::current());
// waitMany: suspends until one of the signals is raised and returns it.
CSignal* wait(const std::vector<CSignal*>& signals,
              SourcePoint where = SourcePoint::current());

}  // namespace frame
