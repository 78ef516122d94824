/*
 * Runs task bodies on their own fibers and switches between them on one thread. A new task is
 * queued in sleepers_; update() takes out due entries and resume() switches into the task, which
 * keeps control until suspend() switches back. sleep and yield queue the task again, while a wait
 * enters it in the signals' waiter lists, from which signal() resumes it directly inside the
 * caller. Resumes can therefore nest, and current_ is saved and restored around each switch. A
 * killed task is switched into once more, so that an exception thrown at its suspension point
 * destroys its locals.
 */
#include "frame/mthread.h"

#include <cxxabi.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <utility>

#include <boost/context/detail/exception.hpp>

#include "platform/Log.h"

namespace frame {

namespace {

// Thrown at the suspension point of a killed task so that its stack unwinds (locals are
// destroyed) without any of its code going on. Not a std::exception: game code that catches
// its own errors lets it through.
struct TaskUnwind {};

// At most 14 significant digits without trailing zeros: 0.5 gives "0.5" and 2.0 gives "2". Sign,
// point and exponent included, this fits the buffer.
std::string numberText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.14g", value);
  return buffer;
}

std::string placeText(const SourcePoint& where) {
  std::string_view file = where.file_name();
  if (const auto slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  return std::string(file) + ":" + std::to_string(where.line()) + " in " + where.function_name();
}

const char* stateText(CThread::State state) {
  switch (state) {
    case CThread::State::Suspended:
      return "suspended";
    case CThread::State::Running:
      return "running";
    case CThread::State::Finished:
      return "dead";
  }
  return "";
}

std::unique_ptr<Scheduler>& gameScheduler() {
  static std::unique_ptr<Scheduler> scheduler;
  return scheduler;
}

}  // namespace

std::string taskBodyText(const std::function<void()>& body) {
  const char* mangled = body.target_type().name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // If demangling fails the raw type name is used. The demangled text is allocated with malloc,
  // hence the free; freeing null does nothing.
  std::string text = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return text;
}

Scheduler::Scheduler(Clock worldTime, Clock frameFraction)
    : worldTime_(std::move(worldTime)), frameFraction_(std::move(frameFraction)) {
  assert(worldTime_);
}

Scheduler::~Scheduler() {
  assert(!current_ && "the scheduler cannot go from inside one of its tasks");
  // Killing unwinds stacks, whose destructors may start tasks: repeat until none is left.
  for (;;) {
    std::vector<ThreadPtr> live;
    // Owning pointers are gathered before any kill, because unwinding may add to tasks_ while it
    // runs. Killed tasks are left out, which lets the loop end.
    for (const auto& [id, weak] : tasks_)
      if (ThreadPtr task = weak.lock(); task && !task->killed_) live.push_back(std::move(task));
    if (live.empty()) break;
    for (const ThreadPtr& task : live) kill(task);
  }
  sleepers_.clear();
  // Handles held elsewhere can outlive the scheduler, so their pointer back to it is cleared.
  for (const auto& [id, weak] : tasks_)
    if (ThreadPtr task = weak.lock()) task->scheduler_ = nullptr;
}

// tasks_ refers to the task weakly; the queue entry is what keeps it alive until its first run,
// even if the caller drops the returned handle.
ThreadPtr Scheduler::newThread(const std::string& name, std::function<void()> body) {
  const std::uint64_t id = nextId_++;
  ThreadPtr task(new CThread(*this, id, name, std::move(body)));
  tasks_[id] = task;
  sleepers_.push_back({now(), task});
  return task;
}

ThreadPtr Scheduler::run(std::function<void()> body, const std::string& name) {
  // The label is made before body is moved away, since its text comes from the callable still held
  // there.
  const std::string label = name.empty() ? taskBodyText(body) : name;
  return newThread("run(" + label + ")", std::move(body));
}

ThreadPtr Scheduler::runDelayed(double seconds, std::function<void()> body) {
  const std::string name = "runDelayed(" + taskBodyText(body) + ")";
  // Calls this scheduler's own sleep, not the free function, so it also works for a scheduler
  // other than mthread(). The delay counts from the task's first run, not from this call.
  return newThread(name, [this, seconds, body = std::move(body)] {
    sleep(seconds);
    body();
  });
}

ThreadPtr Scheduler::runRepeated(double seconds, std::function<void()> body) {
  // With 0 the loop would never suspend and the game would hang.
  assert(seconds > 0.0);
  // The name's spelling is what the logs have always shown.
  const std::string name = "runRepeaded(" + taskBodyText(body) + "," + numberText(seconds) + ")";
  // Each sleep counts from the moment the loop comes round, so lateness adds up: with a period of
  // 1 s and passes every 0.4 s, a task first run at 0 calls body at 1.2 and then at 2.4. An
  // exception from body ends the task and with it the repetition.
  return newThread(name, [this, seconds, body = std::move(body)] {
    for (;;) {
      sleep(seconds);
      body();
    }
  });
}

// The wait begins when the new task first runs, so a raise before that pass does not trigger body.
void Scheduler::doOn(CSignal& signal, std::function<void()> body) {
  run([this, &signal, body = std::move(body)] {
    wait(signal);
    body();
  });
}

std::shared_ptr<CSignal> Scheduler::delay(double seconds) {
  auto raised = std::make_shared<CSignal>();
  run([this, seconds, raised] {
    sleep(seconds);
    signal(raised.get());
  });
  return raised;
}

CThread& Scheduler::self(const char* what) const {
  if (!current_) {
    // A programmer error that must not pass silently in any build.
    platform::log("FATAL: called outside a task", what);
    std::abort();
  }
  return *current_;
}

// Finds the owning pointer for a task known only by reference, as current_ holds a plain pointer.
ThreadPtr Scheduler::strong(CThread& task) const {
  const auto it = tasks_.find(task.id_);
  assert(it != tasks_.end());
  return it->second.lock();
}

double Scheduler::sleep(double seconds, SourcePoint where) {
  CThread& task = self("sleep");
  // Not a suspension point: a running task that has been killed goes on past a sleep of 0. The
  // check for being inside a task still comes first.
  if (seconds <= 0.0) return 0.0;
  if (task.killed_) throw TaskUnwind{};
  const double start = now();
  // The entry owns the task while it sleeps. Asleep from 10.0 for 0.5 s and reached by a pass at
  // 10.51, the call returns 0.51.
  sleepers_.push_back({start + seconds, strong(task)});
  suspend(task, where);
  return now() - start;
}

double Scheduler::yield(SourcePoint where) {
  CThread& task = self("yield");
  if (task.killed_) throw TaskUnwind{};
  const double start = now();
  // With the clock at 2.000 the entry is due at 2.001, so a pass working with the reading 2.000
  // leaves it alone.
  sleepers_.push_back({start + 0.001, strong(task)});
  suspend(task, where);
  return now() - start;
}

CSignal* Scheduler::wait(CSignal& signal, SourcePoint where) {
  return waitMany({&signal}, where);
}

CSignal* Scheduler::waitMany(const std::vector<CSignal*>& signals, SourcePoint where) {
  CThread& task = self("wait");
  if (task.killed_) throw TaskUnwind{};
  {
    // No reference to the task may stay on its own stack while it waits: it would never be
    // dropped.
    const ThreadPtr held = strong(task);
    for (CSignal* signal : signals) {
      assert(signal);
      signal->waiters_.push_back(held);
    }
  }
  // signal() checks this list before it resumes a waiter, so it must be filled before the switch.
  // Clearing registered_ hides the task from killAll() and the listing while it waits.
  task.waitsOn_ = signals;
  task.registered_ = false;
  suspend(task, where);
  // One signal has woken the task, but it still stands in the lists of the others; left there, a
  // later raise would find it again. A killed task never gets here, as suspend() throws and kill()
  // has already cleaned the lists.
  for (CSignal* signal : task.waitsOn_) {
    auto& waiters = signal->waiters_;
    waiters.erase(std::remove_if(waiters.begin(), waiters.end(),
                                 [&task](const ThreadPtr& t) { return t.get() == &task; }),
                  waiters.end());
  }
  task.waitsOn_.clear();
  task.registered_ = true;
  return task.resumedBy_;
}

void Scheduler::signal(CSignal* signal) {
  if (!signal) return;
  // A copy, because resumed tasks edit waiters_ during the loop; it also keeps the waiting tasks
  // alive.
  const std::vector<ThreadPtr> waiting = signal->waiters_;
  for (const ThreadPtr& task : waiting) {
    // An earlier waiter may have killed this one, or woken it through another signal; and the
    // signal itself may be gone, so it is only compared, never read.
    if (std::find(task->waitsOn_.begin(), task->waitsOn_.end(), signal) == task->waitsOn_.end())
      continue;
    resume(task, signal);
  }
}

void Scheduler::update() {
  assert(!current_ && "a pass runs from the main loop, not from a task");
  const double time = now();
  const std::size_t n = sleepers_.size();
  // Walking down from the end, removing an entry does not shift those still to visit. With wake
  // times 1, 5 and 2 at time 3, the third entry is resumed, then the first, and the second stays.
  for (std::size_t i = n; i > 0; --i) {
    const std::size_t at = i - 1;
    // A resumed task may have killed others and shortened the queue below this index.
    if (at >= sleepers_.size() || sleepers_[at].wake > time) continue;
    // Taken out before the resume: the task may queue itself again, and the local pointer keeps it
    // alive meanwhile.
    const ThreadPtr task = std::move(sleepers_[at].task);
    sleepers_.erase(sleepers_.begin() + static_cast<std::ptrdiff_t>(at));
    resume(task, nullptr);
  }
}

// Returns when the task suspends or ends. The caller may itself be a task raising a signal, so the
// previous current_ is put back afterwards.
void Scheduler::resume(const ThreadPtr& task, CSignal* by) {
  assert(!task->killed_ && !task->fiber_.finished() && !task->fiber_.running());
  CThread* const previous = current_;
  current_ = task.get();
  task->resumedBy_ = by;
  task->fiber_.switchIn();
  current_ = previous;
  if (task->fiber_.finished()) forget(*task);
}

void Scheduler::suspend(CThread& task, const SourcePoint& where) {
  task.lastSuspension_ = where;
  task.hasSuspended_ = true;
  task.fiber_.switchOut();
  // Control comes back here both from a normal resume and from unwind(); the flag tells them
  // apart.
  if (task.killed_) throw TaskUnwind{};
}

void Scheduler::unwind(CThread& task) {
  assert(task.killed_ && task.fiber_.started() && !task.fiber_.finished() && !task.fiber_.running());
  CThread* const previous = current_;
  // Destructors on the unwinding stack may call the scheduler, so the task counts as current while
  // they run.
  current_ = &task;
  task.fiber_.switchIn();
  current_ = previous;
  assert(task.fiber_.finished() && "a killed task swallowed its unwinding and suspended");
  forget(task);
}

void Scheduler::forget(CThread& task) {
  task.registered_ = false;
  // What the body captured is released now, not whenever the last holder lets go.
  task.body_ = nullptr;
}

// Errors stop here: a failing body ends its own task and is logged, and whoever resumed it carries
// on.
void Scheduler::enter(CThread& task) {
  try {
    task.body_();
  } catch (const TaskUnwind&) {
    // Killed: ends quietly.
  } catch (const boost::context::detail::forced_unwind&) {
    // Boost.Context unwinds a dropped stack with this exception and requires it to be passed on;
    // the catch-all below would otherwise swallow it.
    throw;
  } catch (const std::exception& e) {
    reportError(task, e.what());
  } catch (...) {
    reportError(task, "unknown error");
  }
}

void Scheduler::reportError(const CThread& task, const std::string& message) const {
  platform::logLine("Error in thread: " + task.name_);
  platform::log("Error: ", message);
  platform::log("Trace: ", task.name_,
                task.hasSuspended_ ? "resumed at " + placeText(task.lastSuspension_) : "in its first run");
}

// A task that has not started is only taken off the queue and its body released, so none of its
// code runs.
void Scheduler::kill(const ThreadPtr& task) {
  if (!task || task->killed_) return;
  CThread& t = *task;
  // Set before anything else, so that a second kill during the unwinding returns at once and
  // suspension points throw.
  t.killed_ = true;
  t.registered_ = false;
  // A suspended task is either in the sleep queue or in waiter lists, so the lists matter only
  // when this search fails.
  const auto queued = std::find_if(sleepers_.begin(), sleepers_.end(),
                                   [&t](const Sleeper& s) { return s.task.get() == &t; });
  if (queued != sleepers_.end()) {
    sleepers_.erase(queued);
  } else {
    for (CSignal* signal : t.waitsOn_) {
      auto& waiters = signal->waiters_;
      waiters.erase(std::remove_if(waiters.begin(), waiters.end(),
                                   [&t](const ThreadPtr& w) { return w.get() == &t; }),
                    waiters.end());
    }
    t.waitsOn_.clear();
  }
  // A running task ends at its next suspension; a suspended one goes now.
  if (t.fiber_.started() && !t.fiber_.finished() && !t.fiber_.running()) unwind(t);
  else if (!t.fiber_.running()) forget(t);
}

// Works on a snapshot of owning pointers, as kills can change tasks_. Called from a task, it marks
// that task too, which then ends at its next suspension.
void Scheduler::killAll() {
  for (const ThreadPtr& task : registered())
    if (task->name_ != "run(nokill)") kill(task);
}

void Scheduler::killAllOwnedBy(const void* owner) {
  for (const ThreadPtr& task : registered())
    if (task->owner_ == owner) kill(task);
}

// The map is ordered by identity and identities only grow, so the result is in order of creation.
std::vector<ThreadPtr> Scheduler::registered() const {
  std::vector<ThreadPtr> tasks;
  for (const auto& [id, weak] : tasks_)
    if (ThreadPtr task = weak.lock(); task && task->registered_) tasks.push_back(std::move(task));
  return tasks;
}

void Scheduler::printThreads() const {
  const std::string dashes(33, '-');
  platform::logLine(" TID                Thread name");
  platform::logLine(dashes);
  for (const ThreadPtr& task : registered())
    platform::log(task->id_, task->name_, stateText(task->state()));
  platform::logLine(dashes);
}

Scheduler& createScheduler(Scheduler::Clock worldTime, Scheduler::Clock frameFraction) {
  std::unique_ptr<Scheduler>& scheduler = gameScheduler();
  if (scheduler) {
    // mthread() keeps answering the old scheduler while it unwinds its tasks: what those tasks
    // hold (actions) reaches for it from its destructors.
    delete scheduler.get();
    // The object is already deleted, so this only empties the holder; otherwise the assignment
    // below would delete it a second time.
    static_cast<void>(scheduler.release());
  }
  scheduler = std::make_unique<Scheduler>(std::move(worldTime), std::move(frameFraction));
  return *scheduler;
}

Scheduler& mthread() {
  std::unique_ptr<Scheduler>& scheduler = gameScheduler();
  assert(scheduler && "createScheduler runs at start-up");
  return *scheduler;
}

// These wrappers pass where on, so error traces name the caller's line. In a task of a scheduler
// other than mthread() they find no current task and abort.
double sleep(double seconds, SourcePoint where) { return mthread().sleep(seconds, where); }

double yield(SourcePoint where) { return mthread().yield(where); }

CSignal* wait(const std::vector<CSignal*>& signals, SourcePoint where) {
  return mthread().waitMany(signals, where);
}

}  // namespace frame
