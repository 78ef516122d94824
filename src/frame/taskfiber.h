#pragma once
// One task's own stack and every switch onto and off it. Tasks are stackful so that game code
// can suspend from any depth of nested calls. Under AddressSanitizer each switch is announced,
// so the sanitizer always knows which stack is running.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include <boost/context/fiber.hpp>

namespace frame {

// Guarded task stacks kept for reuse: a task that ends gives its stack back, and the next task
// to start takes it, so a run's many short tasks do not map, guard and unmap a stack each.
// Shared by a scheduler's fibers; a stack is released for good when the pool is full or goes.
class TaskStacks {
 public:
  // sp: where the stack starts (it grows down from there); size: its bytes.
  using Stack = boost::context::stack_context;
  // Stacks kept at most; more than this many tasks ending at once release the rest.
  static constexpr std::size_t kKept = 16;

  TaskStacks();
  ~TaskStacks();
  TaskStacks(const TaskStacks&) = delete;
  TaskStacks& operator=(const TaskStacks&) = delete;

  // A kept stack, or a newly mapped one with a guard page below it.
  Stack take();
  // Keeps the stack for the next take, or releases it when kKept are kept already.
  void giveBack(const Stack& stack) noexcept;
  std::size_t kept() const { return kept_.size(); }

 private:
  std::vector<Stack> kept_;
};

class TaskFiber {
 public:
  // Stack size of every task, in bytes. Generous for game code; a guard page below catches
  // overflows.
  static constexpr std::size_t kStackSize = 256 * 1024;

  // entry runs on the fiber's stack at the first switchIn; it must not throw. No stack is
  // taken until then; it comes from stacks and goes back there when entry returns.
  TaskFiber(std::function<void()> entry, std::shared_ptr<TaskStacks> stacks);
  // The fiber must be finished or never started: unwinding a suspended task is its owner's
  // job, because only the owner knows how to make the task's code return.
  ~TaskFiber();
  TaskFiber(const TaskFiber&) = delete;
  TaskFiber& operator=(const TaskFiber&) = delete;

  bool started() const { return started_; }
  bool finished() const { return finished_; }
  // True between switchIn and the matching return of switchIn.
  bool running() const { return running_; }

  // Runs the fiber until it calls switchOut or its entry returns. Called from any stack
  // (the main loop's or another fiber's), never on a finished or running fiber.
  void switchIn();
  // Only on this fiber's own stack: returns to whoever called switchIn.
  void switchOut();

 private:
  boost::context::fiber suspendedAt_;  // the fiber's context while it is not running
  boost::context::fiber caller_;       // while running: where switchOut and the end go
  std::function<void()> entry_;
  std::shared_ptr<TaskStacks> stacks_;
  bool started_ = false;
  bool finished_ = false;
  bool running_ = false;
  // What the sanitizer needs to follow the switches: this stack's bounds, the bounds of the
  // stack that switched in last, and the fake stack saved while this fiber is switched out.
  const void* stackBottom_ = nullptr;
  std::size_t stackSize_ = 0;
  const void* callerBottom_ = nullptr;
  std::size_t callerSize_ = 0;
  void* fakeStack_ = nullptr;
};

}  // namespace frame
