// The order of one frame: what each component hook and the frame pass see, so that the game can
// rely on the tasks having run before its late update and on nothing but drawing after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "render_fakes.h"

namespace {

class Recorder : public engine::Component {
 public:
  explicit Recorder(std::vector<std::string>& log) : log_(log) {}
  void onUpdate() override { log_.push_back("update"); }
  void onUpdateFixed() override { log_.push_back("fixed"); }
  void onLateUpdate() override { log_.push_back("late"); }
  void onRenderGUI() override { log_.push_back("gui"); }

 private:
  std::vector<std::string>& log_;
};

TEST(FrameOrder, TheLateUpdateComesAfterTheTasksAndBeforeAnythingIsDrawn) {
  fakes::Platform platform;
  engine::Engine engine(platform);
  std::vector<std::string> log;
  engine::ObjectPtr object = engine::SceneObject::create("recorder");
  object->add(std::make_unique<Recorder>(log));
  engine.scene().root()->addChild(object);
  engine.scene().root()->enterScene();
  engine.setFramePass([&log] { log.push_back("tasks"); });

  engine.runFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"update", "fixed", "tasks", "late", "gui"}));
}

// The passes visit only objects with a component whose class overrides the pass's hook: a
// component that overrides the late update and nothing else, deep below plain objects, still
// gets it, whether it was made by its registered class or added as itself.
class LateOnly : public engine::Component {
 public:
  void onLateUpdate() override { ++calls; }
  int calls = 0;
};

TEST(FrameOrder, TheLateUpdateReachesAComponentThatOverridesNothingElse) {
  fakes::Platform platform;
  engine::Engine engine(platform);
  engine.components().add<LateOnly>("LateOnly");
  engine::ObjectPtr plain = engine::SceneObject::create("plain");
  engine::ObjectPtr made = engine::SceneObject::create("made");
  engine::ObjectPtr added = engine::SceneObject::create("added");
  auto* byClass = static_cast<LateOnly*>(made->addComponent(engine.components().create("LateOnly")));
  auto* asItself = added->add(std::make_unique<LateOnly>());
  plain->addChild(made);
  made->addChild(added);
  engine.scene().root()->addChild(plain);
  engine.scene().root()->enterScene();

  engine.runFrame();
  engine.runFrame();
  EXPECT_EQ(byClass->calls, 2);
  EXPECT_EQ(asItself->calls, 2);
}

// A component added once its object hangs in the scene, deep below plain objects, or an object
// moved under another parent: the passes still reach it, in the order of the scene.
class LateNamed : public engine::Component {
 public:
  explicit LateNamed(std::vector<std::string>& log) : log_(log) {}
  void onLateUpdate() override { log_.push_back(object()->name()); }

 private:
  std::vector<std::string>& log_;
};

TEST(FrameOrder, TheLateUpdateReachesComponentsAddedOrMovedAfterTheObjectsWereAttached) {
  fakes::Platform platform;
  engine::Engine engine(platform);
  engine::ObjectPtr top = engine::SceneObject::create("top");
  engine::ObjectPtr middle = engine::SceneObject::create("middle");
  engine::ObjectPtr deep = engine::SceneObject::create("deep");
  engine::ObjectPtr other = engine::SceneObject::create("other");
  engine::ObjectPtr moved = engine::SceneObject::create("moved");
  engine.scene().root()->addChild(top);
  engine.scene().root()->addChild(other);
  top->addChild(middle);
  middle->addChild(deep);
  other->addChild(moved);
  engine.scene().root()->enterScene();
  engine.runFrame();

  std::vector<std::string> log;
  moved->add(std::make_unique<LateNamed>(log));
  deep->add(std::make_unique<LateNamed>(log));
  engine.runFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"deep", "moved"}));

  // Moved under top, after its child middle: reached there, once, after middle's branch; a
  // component given to middle now comes before what hangs below it.
  top->addChild(moved);
  moved->enterScene();  // leaving its old parent took it out of the scene
  middle->add(std::make_unique<LateNamed>(log));
  log.clear();
  engine.runFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"middle", "deep", "moved"}));
}
}  // namespace
