#include "frame/taskfiber.h"

#include <cassert>
#include <memory>
#include <utility>

#include <boost/context/preallocated.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>

#ifdef AEROBOLT_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace frame {

namespace {

namespace ctx = boost::context;

// The stack allocator a fiber keeps: takes its stack from the pool and gives it back there.
// Under the sanitizer a stack's shadow is cleared first: the fiber's outermost frames never
// return, so their redzones stay poisoned, and the next task (or mapping) reuses the addresses.
class PooledStack {
 public:
  explicit PooledStack(std::shared_ptr<TaskStacks> stacks) : stacks_(std::move(stacks)) {}
  ctx::stack_context allocate() { return stacks_->take(); }
  void deallocate(ctx::stack_context& sctx) noexcept {
#ifdef AEROBOLT_ASAN
    ASAN_UNPOISON_MEMORY_REGION(static_cast<char*>(sctx.sp) - sctx.size, sctx.size);
#endif
    stacks_->giveBack(sctx);
  }

 private:
  std::shared_ptr<TaskStacks> stacks_;
};

// Tells the sanitizer that the running code is about to leave for the stack [bottom, +size).
// fakeStackSave null: the current stack is left for good.
void beginSwitch([[maybe_unused]] void** fakeStackSave, [[maybe_unused]] const void* bottom,
                 [[maybe_unused]] std::size_t size) {
#ifdef AEROBOLT_ASAN
  __sanitizer_start_switch_fiber(fakeStackSave, bottom, size);
#endif
}

// Called first thing after arriving on a stack; reports the stack that was left.
void endSwitch([[maybe_unused]] void* fakeStack, [[maybe_unused]] const void** leftBottom,
               [[maybe_unused]] std::size_t* leftSize) {
#ifdef AEROBOLT_ASAN
  __sanitizer_finish_switch_fiber(fakeStack, leftBottom, leftSize);
#endif
}

}  // namespace

TaskStacks::TaskStacks() { kept_.reserve(kKept); }

TaskStacks::~TaskStacks() {
  ctx::protected_fixedsize_stack released{TaskFiber::kStackSize};
  for (Stack& stack : kept_) released.deallocate(stack);
}

TaskStacks::Stack TaskStacks::take() {
  if (kept_.empty()) return ctx::protected_fixedsize_stack{TaskFiber::kStackSize}.allocate();
  const Stack stack = kept_.back();
  kept_.pop_back();
  return stack;
}

void TaskStacks::giveBack(const Stack& stack) noexcept {
  if (kept_.size() < kKept) {
    kept_.push_back(stack);  // within what the constructor reserved: no allocation
    return;
  }
  Stack released = stack;
  ctx::protected_fixedsize_stack{TaskFiber::kStackSize}.deallocate(released);
}

TaskFiber::TaskFiber(std::function<void()> entry, std::shared_ptr<TaskStacks> stacks)
    : entry_(std::move(entry)), stacks_(std::move(stacks)) {
  assert(stacks_);
}

TaskFiber::~TaskFiber() {
  assert((!started_ || finished_) && "a suspended task must be unwound by its owner");
}

void TaskFiber::switchIn() {
  assert(!finished_ && !running_);
  if (!started_) {
    started_ = true;
    PooledStack stack(stacks_);
    ctx::stack_context sctx = stack.allocate();
    stackBottom_ = static_cast<char*>(sctx.sp) - sctx.size;
    stackSize_ = sctx.size;
    suspendedAt_ = ctx::fiber(std::allocator_arg, ctx::preallocated(sctx.sp, sctx.size, sctx),
                              std::move(stack), [this](ctx::fiber&& caller) {
                                endSwitch(nullptr, &callerBottom_, &callerSize_);
                                caller_ = std::move(caller);
                                entry_();
                                finished_ = true;
                                // The stack is released on the caller's side of this switch.
                                beginSwitch(nullptr, callerBottom_, callerSize_);
                                return std::move(caller_);
                              });
  }
  running_ = true;
  void* fakeStack = nullptr;
  beginSwitch(&fakeStack, stackBottom_, stackSize_);
  suspendedAt_ = std::move(suspendedAt_).resume();
  endSwitch(fakeStack, nullptr, nullptr);
  running_ = false;
}

void TaskFiber::switchOut() {
  assert(running_);
  beginSwitch(&fakeStack_, callerBottom_, callerSize_);
  caller_ = std::move(caller_).resume();
  endSwitch(fakeStack_, &callerBottom_, &callerSize_);
}

}  // namespace frame
