// Components that own tasks: killed on leaving the scene, the warning for components that never
// entered it, messages between the components of an object.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "frame/CGameComponent.h"
#include "frame/mthread.h"
#include "tasks_logcapture.h"

namespace {

// A component with another base that mixes the task ownership in, as the collider does.
struct Augmented : engine::Component, frame::ThreadOwner {
  // Component is the first base, so it is already built when ThreadOwner's constructor receives
  // this reference to it.
  Augmented() : ThreadOwner(static_cast<const engine::Component&>(*this)) {}
  // ThreadOwner is no Component and gets no scene callbacks itself, so both of them are passed on
  // by hand; leaving is what kills the tasks.
  void onEnterScene() override { enterThreads(); }
  void onLeaveScene() override { leaveThreads(); }
};

struct Listener : frame::CGameComponent {
  // Borrowed from the test. It must be set before the first message, because onMessage uses it
  // without a null check.
  std::vector<std::string>* heard = nullptr;
  std::string label;
  void onMessage(const std::string& method, const std::vector<engine::Value>& args) override {
    // One entry holds label, method and argument count: two arguments to "refuel" give
    // "first:refuel:2".
    heard->push_back(label + ":" + method + ":" + std::to_string(args.size()));
  }
};

// A component that is no CGameComponent; placed between two listeners it shows that messages pass
// it by.
struct Plain : engine::Component {};

class ComponentTasksTest : public ::testing::Test {
 protected:
  double time = 0.0;
  engine::ObjectPtr object = engine::SceneObject::create("hero");

  // Each test replaces the global scheduler with a new one whose clock reads this fixture's time
  // at every call.
  ComponentTasksTest() { frame::createScheduler([this] { return time; }); }
  // The clock installed by the constructor captures this, so it is swapped for one that captures
  // nothing before the fixture goes. The object member is destroyed only after this body, when the
  // new scheduler is already in place.
  ~ComponentTasksTest() override { frame::createScheduler([] { return 0.0; }); }

  // The clock moves before the pass, so tasks due by the new time run in it. The default step is
  // far longer than the 0.001 s of a yield, so a yielding task goes on in each such pass.
  void pass(double seconds = 0.25) {
    time += seconds;
    frame::mthread().update();
  }
};

TEST_F(ComponentTasksTest, LeavingTheSceneKillsTheComponentsTasks) {
  // Both kinds of owner behave alike.
  struct Case {
    const char* what;
    // The object owns the component; the pointer handed back is only its ThreadOwner side and is
    // valid while the object lives.
    std::function<frame::ThreadOwner*(engine::SceneObject&)> attach;
  };
  const std::vector<Case> cases = {
      {"game component",
       [](engine::SceneObject& o) { return o.add(std::make_unique<frame::CGameComponent>()); }},
      {"augmented", [](engine::SceneObject& o) { return o.add(std::make_unique<Augmented>()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::ObjectPtr owner = engine::SceneObject::create("owner");
    frame::ThreadOwner* threads = c.attach(*owner);
    owner->enterScene();
    int ticks = 0;
    bool delayedRan = false;
    threads->run([&] {
      for (;;) {
        frame::yield();
        ++ticks;
      }
    });
    // The first pass, at 0.25 in the first case, starts this task and puts it to sleep until
    // 10.25. The later pass(20.0) goes well beyond that, so only the kill can keep the flag false.
    threads->run([&] { delayedRan = true; }, 10.0);
    pass();
    pass();
    // The first pass runs the loop up to its yield, before the increment; the second comes back
    // from the yield and counts once.
    EXPECT_EQ(ticks, 1);
    owner->leaveScene();
    pass(20.0);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(delayedRan) << "a task still sleeping before its delayed start dies too";
    EXPECT_TRUE(frame::mthread().registered().empty());
  }
}

TEST_F(ComponentTasksTest, DelayedRunStartsAfterItsDelay) {
  auto* component = object->add(std::make_unique<frame::CGameComponent>());
  object->enterScene();
  bool ran = false;
  component->run([&] { ran = true; }, 1.0);
  // The delay counts from the pass that starts the task, not from the call to run. At 1.25 more
  // than a second has gone by since run, yet the task still sleeps; at 1.75 it is due.
  pass(0.5);  // the task starts and sleeps until 1.5
  pass(0.75);
  EXPECT_FALSE(ran);
  pass(0.5);
  EXPECT_TRUE(ran);
}

// The object never enters the scene here, which is the condition for the warning.
TEST_F(ComponentTasksTest, RunBeforeEnteringWarnsAndStillStartsTheTask) {
  auto* component = object->add(std::make_unique<frame::CGameComponent>());
  // The capture has to exist before run is called, since it returns only lines logged after its
  // own marker.
  const testlog::Capture log;
  bool ran = false;
  const frame::ThreadPtr task = component->run([&] { ran = true; });
  ASSERT_TRUE(task);
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"WARNING: hero uses component threads but does not registerd for it!"});
  pass();
  EXPECT_TRUE(ran);
}

TEST_F(ComponentTasksTest, TaskNamesAndPrintThreads) {
  auto* component = object->add(std::make_unique<frame::CGameComponent>());
  object->enterScene();
  const frame::ThreadPtr byObject = component->run([] { frame::yield(); });
  const frame::ThreadPtr named = component->run([] { frame::yield(); }, 0.0, "fade");
  // rfind with position 0 tests for a prefix. Only the start is compared, as the text in the
  // brackets is not fixed by the test.
  EXPECT_EQ(byObject->name().rfind("hero(", 0), 0u) << byObject->name();
  EXPECT_EQ(named->name().rfind("fade(", 0), 0u) << named->name();
  EXPECT_EQ(named->name().back(), ')');
  // Started after both tasks, so the captured lines come from printThreads alone: the count first,
  // then the tasks in the order they were started.
  const testlog::Capture log;
  component->printThreads();
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"Component threads\t2", "In list:\t" + byObject->name(),
                                                   "In list:\t" + named->name()}));
  object->leaveScene();
}

TEST_F(ComponentTasksTest, DestroyingTheComponentKillsWhatIsLeft) {
  // Declared outside the block because the task refers to it and the check comes after the owner
  // is gone.
  bool after = false;
  {
    engine::ObjectPtr owner = engine::SceneObject::create("short-lived");
    auto* component = owner->add(std::make_unique<frame::CGameComponent>());
    owner->enterScene();
    component->run([&] {
      frame::sleep(1.0);
      after = true;
    });
    // The task starts at 0.25 and sleeps until 1.25. The block then ends without a call to
    // leaveScene, and the next pass, at 2.25, would have set the flag.
    pass();
  }
  pass(2.0);
  EXPECT_FALSE(after);
}

TEST_F(ComponentTasksTest, SendMessageReachesEveryGameComponentOfTheObjectInOrder) {
  std::vector<std::string> heard;
  auto listener = [&heard](const std::string& label) {
    auto l = std::make_unique<Listener>();
    l->heard = &heard;
    l->label = label;
    return l;
  };
  Listener* first = object->add(listener("first"));
  object->add(std::make_unique<Plain>());
  object->add(listener("second"));
  // The sender is itself a listener and hears its own message, in its place in the order of
  // adding.
  first->sendMessage("refuel", {engine::Value{1.0}, engine::Value{std::string("tank")}});
  EXPECT_EQ(heard, (std::vector<std::string>{"first:refuel:2", "second:refuel:2"}));
}

TEST(GameComponentClass, RegistersAndLogs) {
  engine::ComponentRegistry registry;
  // Taken before the registration so that its log line falls after the marker.
  const testlog::Capture log;
  frame::registerGameComponentClass(registry);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"Registering class CGameComponent"});
  const auto component = registry.create("CGameComponent");
  ASSERT_TRUE(component);
  // The registry hands back a base pointer, so the cast is what proves the class that was made.
  EXPECT_NE(dynamic_cast<frame::CGameComponent*>(component.get()), nullptr);
  EXPECT_EQ(component->className(), "CGameComponent");
}

}  // namespace
