// The task scheduler: pass order, sleeping, signals, killing, errors and task lifetime.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/mthread.h"
#include "tasks_logcapture.h"

namespace {

using frame::CSignal;
using frame::CThread;
using frame::Scheduler;
using frame::ThreadPtr;

// A scheduler on a clock the test moves by hand, one frame of 1/60 s per step.
class SchedulerTest : public ::testing::Test {
 protected:
  // Declared before the scheduler, so it has its value by the time the clock can first be called.
  double time = 0.0;
  // This scheduler belongs to the fixture and is separate from the global one behind
  // frame::mthread(); the free function frame::yield does not act on it.
  Scheduler tasks{[this] { return time; }};
  std::vector<std::string> trace;

  // Each step is about 0.0167 s, longer than the 0.001 s of a yield, so a task that yields goes on
  // once per step. 120 steps make 2 s.
  void step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      time += 1.0 / 60.0;
      tasks.update();
    }
  }
};

// Sets a flag when destroyed: shows that a task's stack was unwound.
struct Guard {
  // The flag must outlive the task's stack, which may be unwound as late as the destruction of the
  // scheduler.
  bool* destroyed;
  ~Guard() { *destroyed = true; }
};

// The clock stands still throughout, so every entry is due at once and only the pass rules decide.
// "b" was queued last and runs first; "c" is queued during the first pass and has to wait for the
// second.
TEST_F(SchedulerTest, PassRunsDueEntriesNewestFirstAndNewTasksNextPass) {
  tasks.run([&] {
    trace.push_back("a");
    tasks.run([&] { trace.push_back("c"); });
  });
  tasks.run([&] { trace.push_back("b"); });
  EXPECT_TRUE(trace.empty()) << "a task first runs in a pass";
  tasks.update();
  EXPECT_EQ(trace, (std::vector<std::string>{"b", "a"}));
  tasks.update();
  EXPECT_EQ(trace, (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(SchedulerTest, SleepAndYieldSuspendUntilTheirTimeAndReportElapsedTime) {
  // Each case gives one suspending call and the shortest time it must take. The probes at 0.9 and
  // 1.5 times that value fall just before and well after it: for sleep(0.5) at 0.45 and 0.75.
  struct Case {
    const char* what;
    std::function<double(Scheduler&)> call;
    double wake;  // world time after the call at which the task goes on
  };
  const std::vector<Case> cases = {
      {"yield", [](Scheduler& s) { return s.yield(); }, 0.001},
      {"sleep(0.5)", [](Scheduler& s) { return s.sleep(0.5); }, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double start = time;
    bool done = false;
    // A negative start value cannot be mistaken for a reported time.
    double elapsed = -1.0;
    tasks.run([&] {
      elapsed = c.call(tasks);
      done = true;
    });
    tasks.update();
    // The first pass starts the task and suspends it. The second runs at the same world time, so
    // the task is not yet due.
    tasks.update();
    EXPECT_FALSE(done) << "never in the pass that queued it";
    time = start + c.wake * 0.9;
    tasks.update();
    EXPECT_FALSE(done);
    time = start + c.wake * 1.5;
    tasks.update();
    EXPECT_TRUE(done);
    // The call returns the time that really passed, not the time asked for: sleep(0.5) resumed at
    // 0.75 returns 0.75.
    EXPECT_DOUBLE_EQ(elapsed, c.wake * 1.5);
  }
}

// A single pass is enough for the whole body, so a sleep of zero neither leaves the task nor waits
// for the next pass.
TEST_F(SchedulerTest, SleepZeroGoesOnWithoutSuspending) {
  double elapsed = -1.0;
  tasks.run([&] {
    elapsed = tasks.sleep(0.0);
    trace.push_back("after");
  });
  tasks.update();
  EXPECT_EQ(elapsed, 0.0);
  EXPECT_EQ(trace, (std::vector<std::string>{"after"}));
}

TEST_F(SchedulerTest, SuspendsFromNestedCalls) {
  // A std::function captured by reference lets the lambda call itself. It has to stay alive while
  // the task is suspended inside it.
  std::function<void(int)> descend = [&](int depth) {
    if (depth == 0) {
      trace.push_back("bottom");
      // The yield happens 51 calls deep, and all those frames must be intact when the task comes
      // back.
      frame::yield();
      trace.push_back("back");
      return;
    }
    descend(depth - 1);
  };
  // frame::yield works on the global scheduler, so one on this test's clock is installed instead
  // of using the fixture's.
  frame::createScheduler([this] { return time; });
  frame::mthread().run([&] { descend(50); });
  frame::mthread().update();
  EXPECT_EQ(trace, (std::vector<std::string>{"bottom"}));
  time += 0.1;
  frame::mthread().update();
  EXPECT_EQ(trace, (std::vector<std::string>{"bottom", "back"}));
  // The installed clock captures this fixture; it is replaced before the fixture is destroyed.
  frame::createScheduler([] { return 0.0; });
}

TEST_F(SchedulerTest, SignalResumesWaitersInOrderAndARewaitNeedsTheNextRaise) {
  CSignal s;
  tasks.run([&] {
    // wait returns the signal that woke the task.
    EXPECT_EQ(tasks.wait(s), &s);
    trace.push_back("first");
    tasks.wait(s);
    trace.push_back("first again");
  });
  tasks.update();
  // The second task is started after a pass of its own for the first. Queued together they would
  // run newest first, and the order of the waiters would be reversed.
  tasks.run([&] {
    tasks.wait(s);
    trace.push_back("second");
  });
  tasks.update();
  ASSERT_EQ(s.waiters().size(), 2u);
  // The waiters run inside this call, with no pass needed. The first task waits on the same signal
  // again while the raise is still going on, and that new wait is left for the next raise.
  tasks.signal(&s);
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "second"}));
  ASSERT_EQ(s.waiters().size(), 1u) << "the first task waits again";
  tasks.signal(&s);
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "second", "first again"}));
  EXPECT_TRUE(s.waiters().empty());
  EXPECT_TRUE(tasks.registered().empty()) << "finished tasks leave the registry";

  CSignal nobody;
  // Raising a signal without waiters, or a null one, does nothing.
  tasks.signal(&nobody);
  tasks.signal(nullptr);
}

// Control passes from the raiser to the waiter and comes back when the waiter suspends or ends.
// The yield moves the waiter from the signal to the clock, so its last line needs a later pass.
TEST_F(SchedulerTest, TaskRaisingASignalRunsTheWaiterInsideTheRaise) {
  CSignal s;
  tasks.run([&] {
    trace.push_back("waiter waits");
    tasks.wait(s);
    trace.push_back("waiter resumed");
    tasks.yield();
    trace.push_back("waiter again");
  });
  tasks.update();
  tasks.run([&] {
    trace.push_back("raiser raises");
    tasks.signal(&s);
    trace.push_back("raiser goes on");
  });
  tasks.update();
  EXPECT_EQ(trace, (std::vector<std::string>{"waiter waits", "raiser raises", "waiter resumed", "raiser goes on"}));
  step();
  EXPECT_EQ(trace.back(), "waiter again");
}

TEST_F(SchedulerTest, TaskCanKillAnotherTask) {
  bool victimDestroyed = false, victimWentOn = false;
  const ThreadPtr victim = tasks.run([&] {
    Guard guard{&victimDestroyed};
    tasks.sleep(1.0);
    victimWentOn = true;
  });
  tasks.update();
  tasks.run([&] {
    tasks.kill(victim);
    // Read straight after the kill and in the same turn, so the victim's stack must already be
    // unwound when kill returns.
    trace.push_back(victimDestroyed ? "gone" : "still there");
  });
  tasks.update();
  EXPECT_EQ(trace, (std::vector<std::string>{"gone"}));
  // Two seconds of steps, past the end of the victim's sleep of one second.
  step(120);
  EXPECT_FALSE(victimWentOn);
}

// One raise ends the wait on both signals. The task is taken off the waiters of a as well, so a
// later raise of a cannot wake it out of the yield it has moved on to.
TEST_F(SchedulerTest, WaitManyReturnsTheRaisedSignalAndLeavesTheOthers) {
  CSignal a, b;
  CSignal* raised = nullptr;
  int resumes = 0;
  const ThreadPtr task = tasks.run([&] {
    raised = tasks.waitMany({&a, &b});
    ++resumes;
    tasks.yield();
    ++resumes;
  });
  tasks.update();
  EXPECT_TRUE(tasks.registered().empty()) << "a waiting task is not registered";
  // The signals are kept in the order they were passed.
  EXPECT_EQ(task->waitsOn(), (std::vector<CSignal*>{&a, &b}));
  tasks.signal(&b);
  EXPECT_EQ(raised, &b);
  EXPECT_TRUE(a.waiters().empty());
  EXPECT_TRUE(b.waiters().empty());
  EXPECT_TRUE(task->waitsOn().empty());
  // The yield puts the resumed task back among the registered ones, where a waiting task is not.
  EXPECT_EQ(tasks.registered().size(), 1u);
  tasks.signal(&a);
  EXPECT_EQ(resumes, 1) << "the other signal no longer reaches it";
  step();
  EXPECT_EQ(resumes, 2);
}

TEST_F(SchedulerTest, KillRemovesTheTaskWhereverItIsAndRunsNoMoreOfItsCode) {
  struct Case {
    const char* what;
    // The three ways to suspend leave the task in different places: on the clock for sleep and
    // yield, on the signal for wait. Kill has to find it in each.
    std::function<void(Scheduler&, CSignal&)> suspend;
  };
  const std::vector<Case> cases = {
      {"sleeping", [](Scheduler& s, CSignal&) { s.sleep(10.0); }},
      {"yielding", [](Scheduler& s, CSignal&) { s.yield(); }},
      {"waiting", [](Scheduler& s, CSignal& signal) { s.wait(signal); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSignal signal;
    bool localDestroyed = false, after = false;
    const ThreadPtr task = tasks.run([&] {
      Guard guard{&localDestroyed};
      c.suspend(tasks, signal);
      after = true;
    });
    tasks.update();
    tasks.kill(task);
    EXPECT_TRUE(localDestroyed) << "the stack is released at once";
    EXPECT_TRUE(signal.waiters().empty());
    EXPECT_EQ(task->state(), CThread::State::Finished);
    tasks.signal(&signal);
    // 700 steps are more than 11 s, which is beyond the sleep of 10 s, so a task left on the clock
    // would show itself.
    step(700);
    EXPECT_FALSE(after);
  }
  // Killing null is allowed and does nothing.
  tasks.kill(nullptr);
}

// The task is still queued when it is killed; the pass that follows must not start it.
TEST_F(SchedulerTest, KillBeforeTheFirstRunKeepsTheBodyFromEverRunning) {
  bool ran = false;
  const ThreadPtr task = tasks.run([&] { ran = true; });
  tasks.kill(task);
  step();
  EXPECT_FALSE(ran);
}

TEST_F(SchedulerTest, KilledRunningTaskEndsAtItsNextSuspension) {
  // The body needs a handle to its own task, which exists only once run has returned. That works
  // because the body starts no earlier than the next pass, after self has been assigned.
  std::weak_ptr<CThread> self;
  bool localDestroyed = false;
  std::vector<int> steps;
  const ThreadPtr task = tasks.run([&] {
    Guard guard{&localDestroyed};
    steps.push_back(1);
    tasks.kill(self.lock());
    steps.push_back(2);  // killing oneself does not stop the current turn
    // The pending kill takes effect here: the yield does not return, and the unwinding destroys
    // the guard.
    tasks.yield();
    steps.push_back(3);
  });
  self = task;
  // Without the kill the second of these steps would add the 3.
  step(3);
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
  EXPECT_TRUE(localDestroyed);
  EXPECT_EQ(task->state(), CThread::State::Finished);
}

TEST_F(SchedulerTest, KillAllSparesNokillAndWaitingTasks) {
  CSignal signal;
  std::vector<std::string> survivors;
  auto looping = [&](const std::string& label) {
    // The label is copied because the parameter is gone by the time the returned body runs; the
    // rest is captured by reference and outlives the task.
    return [&, label] {
      for (;;) {
        tasks.yield();
        survivors.push_back(label);
      }
    };
  };
  tasks.run(looping("plain"), "plain");
  // The loops have the same code, so it is the name "nokill" given to run that makes killAll pass
  // this one over.
  tasks.run(looping("nokill"), "nokill");
  tasks.run([&] {
    tasks.wait(signal);
    survivors.push_back("waiter");
  });
  // The pass brings the third task to its wait. Before that it would be a registered task like the
  // plain one.
  tasks.update();
  tasks.killAll();
  // Entries made before killAll are dropped, so the list shows only who still runs afterwards. The
  // step comes first and the raise second, which fixes the order expected.
  survivors.clear();
  step();
  tasks.signal(&signal);
  EXPECT_EQ(survivors, (std::vector<std::string>{"nokill", "waiter"}));
}

TEST_F(SchedulerTest, KillAllOwnedByReachesOnlyThatOwnersTasks) {
  int mine = 0, theirs = 0;
  // Both owners hold the same value, so only their addresses can tell them apart.
  const int ownerA = 0, ownerB = 0;
  const ThreadPtr a = tasks.run([&] { ++mine; });
  const ThreadPtr b = tasks.run([&] { ++theirs; });
  a->setOwner(&ownerA);
  b->setOwner(&ownerB);
  // Called before the first pass, so the killed task never starts and its count stays at 0.
  tasks.killAllOwnedBy(&ownerA);
  tasks.update();
  EXPECT_EQ(mine, 0);
  EXPECT_EQ(theirs, 1);
}

TEST_F(SchedulerTest, ErrorsAreReportedInThreeLinesAndThePassGoesOn) {
  struct Case {
    const char* what;
    std::function<void()> fail;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"std::exception", [] { throw std::runtime_error("bad fuel"); }, "bad fuel"},
      {"anything else", [] { throw 42; }, "unknown error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool other = false;
    tasks.run([&] { other = true; });
    const ThreadPtr failing = tasks.run(
        [&] {
          // The task fails after being resumed, not in its first turn, which gives the trace line
          // a place to name.
          tasks.yield();
          c.fail();
        },
        "broken");
    tasks.update();
    EXPECT_TRUE(other);
    other = false;
    // The first such task ended in the pass before. A new one is queued so that the failing pass
    // has other work due too.
    tasks.run([&] { other = true; });
    const testlog::Capture log;
    step();
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Error in thread: run(broken)");
    EXPECT_EQ(lines[1], "Error: \t" + c.message);
    // Only the start is compared, up to the colon, because the rest depends on where the yield
    // stands in the source.
    EXPECT_EQ(lines[2].rfind("Trace: \trun(broken)\tresumed at tasks_scheduler_test.cpp:", 0), 0u)
        << lines[2];
    EXPECT_TRUE(other) << "the pass resumed the other due task";
    // A task that throws counts as finished and leaves the registry like one that returns.
    EXPECT_EQ(failing->state(), CThread::State::Finished);
    EXPECT_TRUE(tasks.registered().empty());
  }
}

// The exception is thrown inside the call to signal, outside any pass. It is logged there and does
// not reach the caller.
TEST_F(SchedulerTest, ErrorInATaskResumedByASignalIsReportedToo) {
  CSignal signal;
  tasks.run(
      [&] {
        tasks.wait(signal);
        throw std::logic_error("oops");
      },
      "waiter");
  tasks.update();
  const testlog::Capture log;
  tasks.signal(&signal);
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Error in thread: run(waiter)");
  EXPECT_EQ(lines[1], "Error: \toops");
}

TEST_F(SchedulerTest, TaskHeldByNothingIsDroppedAndUnwound) {
  bool onlyHereDestroyed = false, bothDestroyed = false;
  bool onlyHereRan = false, bothRan = false;
  CSignal kept;
  auto doomed = std::make_unique<CSignal>();
  // The returned handle is dropped on purpose: once the task waits, the signal is the only thing
  // that holds it.
  tasks.run([&] {
    Guard guard{&onlyHereDestroyed};
    tasks.wait(*doomed);
    onlyHereRan = true;
  });
  tasks.run([&] {
    Guard guard{&bothDestroyed};
    // This task waits on two signals, and the one that stays alive is enough to hold it.
    tasks.waitMany({doomed.get(), &kept});
    bothRan = true;
  });
  tasks.update();
  // Destroying the signal releases its waiters at once. The first task unwinds without running
  // further; the second goes on waiting and is finished by raising the other signal.
  doomed.reset();
  EXPECT_TRUE(onlyHereDestroyed) << "nothing holds a task whose only signal is gone";
  EXPECT_FALSE(onlyHereRan);
  EXPECT_FALSE(bothDestroyed);
  tasks.signal(&kept);
  EXPECT_TRUE(bothRan);
  EXPECT_TRUE(bothDestroyed);
}

TEST_F(SchedulerTest, DestroyingTheSchedulerUnwindsEveryTask) {
  bool sleeperDestroyed = false, waiterDestroyed = false;
  // Declared before the inner scheduler so that it outlives it, and its list of waiters can be
  // checked for leftovers.
  CSignal signal;
  {
    Scheduler local([this] { return time; });
    local.run([&] {
      Guard guard{&sleeperDestroyed};
      local.sleep(100.0);
    });
    local.run([&] {
      Guard guard{&waiterDestroyed};
      // A waiting task is not registered, yet the scheduler's end must unwind it as well.
      local.wait(signal);
    });
    local.update();
  }
  EXPECT_TRUE(sleeperDestroyed);
  EXPECT_TRUE(waiterDestroyed);
  EXPECT_TRUE(signal.waiters().empty());
}

TEST_F(SchedulerTest, HelpersDelayDoOnRunDelayedAndRunRepeated) {
  CSignal go;
  // The delayed helpers are all set up at time 0 and start in the first pass there. At 0.04 none
  // is due, at 0.06 the 0.05 s delay has passed, and at 0.11 the 0.1 s one.
  tasks.doOn(go, [&] { trace.push_back("doOn"); });
  const auto delayed = tasks.delay(0.05);
  tasks.doOn(*delayed, [&] { trace.push_back("delay"); });
  tasks.runDelayed(0.1, [&] { trace.push_back("runDelayed"); });
  int repeats = 0;
  const ThreadPtr repeated = tasks.runRepeated(0.05, [&] { ++repeats; });
  EXPECT_EQ(repeated->name().rfind("runRepeaded(", 0), 0u);
  // The name ends in the interval; these are its last six characters.
  EXPECT_EQ(repeated->name().substr(repeated->name().size() - 6), ",0.05)");
  tasks.update();
  tasks.signal(&go);
  time = 0.04;
  tasks.update();
  EXPECT_EQ(trace, (std::vector<std::string>{"doOn"})) << "0.05 s have not passed yet";
  time = 0.06;
  tasks.update();
  EXPECT_EQ(trace, (std::vector<std::string>{"doOn", "delay"}));
  time = 0.11;
  tasks.update();
  EXPECT_EQ(trace, (std::vector<std::string>{"doOn", "delay", "runDelayed"}));
  // An interval of 0.05 fits twice into 0.11 s.
  EXPECT_EQ(repeats, 2);
  // The body refers to a local variable, while the scheduler lives on after the test function, so
  // the repetition is stopped here.
  tasks.kill(repeated);
}

TEST_F(SchedulerTest, NamesAndPrintThreads) {
  const ThreadPtr named = tasks.run([] {}, "boot");
  const ThreadPtr unnamed = tasks.run([] {});
  EXPECT_EQ(named->name(), "run(boot)");
  EXPECT_EQ(unnamed->name().rfind("run(", 0), 0u);
  // "run()" alone has five characters, so the brackets may not be empty.
  EXPECT_GT(unnamed->name().size(), 5u) << "a text that names the body";
  const testlog::Capture log;
  tasks.printThreads();
  const auto lines = log.lines();
  // A heading, a rule, one line for each of the two tasks and a closing rule. The unnamed task's
  // line is not compared, as its name is not fixed.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], " TID                Thread name");
  EXPECT_EQ(lines[1], std::string(33, '-'));
  // Neither task has run yet, and a task in that state is listed as suspended.
  EXPECT_EQ(lines[2], std::to_string(named->id()) + "\trun(boot)\tsuspended");
  EXPECT_EQ(lines[4], std::string(33, '-'));
}

// Stacks go back to the scheduler's pool as tasks end or are killed, and later tasks run on
// them: no two live tasks may ever share one. Each task fills a buffer on its stack with its
// own number, suspends, and finds the buffer as it left it.
TEST_F(SchedulerTest, TasksEndingOrKilledGiveTheirStacksToLaterTasksNeverToLiveOnes) {
  constexpr int kTasks = static_cast<int>(frame::TaskStacks::kKept) + 8;  // more than are kept
  int intact = 0, spoilt = 0;
  auto body = [&](int number, int naps) {
    // The two numbers are copied since the body runs after the call that made it has returned.
    return [&, number, naps] {
      // Volatile forces real writes and reads of the stack; otherwise the compiler could drop the
      // buffer and the check would prove nothing.
      volatile int buffer[1024];
      for (int i = 0; i < 1024; ++i) buffer[i] = number;
      for (int nap = 0; nap < naps; ++nap) tasks.yield();
      bool same = true;
      for (int i = 0; i < 1024; ++i) same = same && buffer[i] == number;
      (same ? intact : spoilt) += 1;
    };
  };
  for (int round = 0; round < 3; ++round) {
    std::vector<ThreadPtr> started;
    // Tasks nap once, twice or three times in turn, so they end in different passes and give their
    // stacks back at different moments.
    for (int t = 0; t < kTasks; ++t) started.push_back(tasks.run(body(round * 100 + t, 1 + t % 3)));
    // After this step each task has filled its buffer and is suspended in its first nap, so the
    // kills below hit tasks with stacks in use.
    step();
    for (int t = 0; t < kTasks; t += 4) tasks.kill(started[static_cast<std::size_t>(t)]);  // killed mid-task
    // Four steps cover the longest body of three naps, so nothing is left over for the next round.
    step(4);
  }
  EXPECT_EQ(spoilt, 0);
  // Killing every fourth task from index 0 removes a quarter, rounded up: of 10 tasks, 0, 4 and 8
  // go, and (10 + 3) / 4 is 3. The others must all find their buffers intact.
  EXPECT_EQ(intact, 3 * (kTasks - (kTasks + 3) / 4));
}

TEST(TaskStacksTest, KeepsGivenBackStacksUpToItsLimitAndHandsThemOutAgain) {
  frame::TaskStacks stacks;
  std::vector<frame::TaskStacks::Stack> taken;
  for (std::size_t i = 0; i < frame::TaskStacks::kKept + 3; ++i) taken.push_back(stacks.take());
  for (const auto& stack : taken) {
    EXPECT_GE(stack.size, frame::TaskFiber::kStackSize);
    // sp is the upper end of the stack, one past its last byte, because stacks grow downwards
    // here.
    static_cast<char*>(stack.sp)[-1] = 1;  // the top byte is the stack's own
  }
  EXPECT_EQ(stacks.kept(), 0u);
  // The first kKept stacks are kept and the last three released. The last one kept therefore sits
  // at index kKept - 1, and take hands it out first.
  for (const auto& stack : taken) stacks.giveBack(stack);
  EXPECT_EQ(stacks.kept(), frame::TaskStacks::kKept) << "the rest were released";
  const frame::TaskStacks::Stack again = stacks.take();
  EXPECT_EQ(again.sp, taken[frame::TaskStacks::kKept - 1].sp) << "the last kept goes out first";
  EXPECT_EQ(stacks.kept(), frame::TaskStacks::kKept - 1);
  // Every stack taken has to be given back, including this one, which the test took a second time.
  stacks.giveBack(again);
}

}  // namespace
