// The scene's passes while a visit changes the children of the object being walked: a pass
// goes through the children the object had when the walk over them began, whatever is added or
// removed on the way, and skips those that have left the scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace {

using engine::ObjectPtr;
using engine::SceneObject;

// A component whose update does what its test asks (once) and is heard in the walk's order.
struct Probe : engine::Component {
  std::function<void()> onFirstUpdate;
  void onUpdate() override {
    if (auto once = std::exchange(onFirstUpdate, nullptr)) once();
  }
};

ObjectPtr probed(const std::string& name) {
  ObjectPtr o = SceneObject::create(name);
  o->add(std::make_unique<Probe>());
  return o;
}

// A visit that appends a child to the root, then removes the root's child at index.
std::function<void(SceneObject&, std::vector<ObjectPtr>&)> appendThenRemove(std::size_t index) {
  return [index](SceneObject& root, std::vector<ObjectPtr>& kids) {
    ObjectPtr added = probed("e");
    root.addChild(added);
    added->enterScene();
    root.removeChild(kids[index].get());
  };
}

TEST(SceneWalk, APassGoesThroughTheChildrenItBeganWith) {
  struct Case {
    const char* what;
    // What the visit of "b" does to the root's children (a, b, c, d), given them by name.
    std::function<void(SceneObject& root, std::vector<ObjectPtr>& kids)> during;
    std::vector<std::string> visited;  // by the pass over update hooks, and by the plain walk
  };
  const Case cases[] = {
      {"nothing changes", [](SceneObject&, std::vector<ObjectPtr>&) {}, {"a", "b", "c", "d"}},
      {"children appended",
       [](SceneObject& root, std::vector<ObjectPtr>&) {
         for (const char* name : {"e", "f"}) {
           ObjectPtr added = probed(name);
           root.addChild(added);
           added->enterScene();
         }
       },
       {"a", "b", "c", "d"}},
      {"a later child removed", [](SceneObject& root, std::vector<ObjectPtr>& kids) { root.removeChild(kids[2].get()); },
       {"a", "b", "d"}},
      {"the child itself removed", [](SceneObject& root, std::vector<ObjectPtr>& kids) { root.removeChild(kids[1].get()); },
       {"a", "b", "c", "d"}},
      {"appended, then an earlier child removed", appendThenRemove(0), {"a", "b", "c", "d"}},
      {"appended, then a later child removed", appendThenRemove(3), {"a", "b", "c"}},
  };
  for (const bool plainWalk : {false, true}) {
    for (const Case& c : cases) {
      engine::Scene scene;
      SceneObject& root = *scene.root();
      std::vector<ObjectPtr> kids;
      for (const char* name : {"a", "b", "c", "d"}) {
        kids.push_back(probed(name));
        root.addChild(kids.back());
      }
      root.enterScene();
      static_cast<Probe*>(kids[1]->components().front().get())->onFirstUpdate = [&] { c.during(root, kids); };
      std::vector<std::string> visited;
      auto visit = [&](SceneObject& o) {
        if (&o == &root) return;
        visited.push_back(o.name());
        for (const auto& component : o.components()) component->onUpdate();
      };
      if (plainWalk)
        scene.forEachObject(visit);
      else
        scene.forEachObjectWith(engine::kHookUpdate, visit);
      EXPECT_EQ(visited, c.visited) << c.what << (plainWalk ? " (every object)" : " (update hooks)");
    }
  }
}

TEST(SceneWalk, APassFindsItsChildrenAmongManyWithNothingForIt) {
  // Twenty children; a few of them have an update, at the edges of every run of eight.
  struct Case {
    std::vector<int> hooked;
  };
  const Case cases[] = {{{}}, {{0}}, {{19}}, {{7, 8}}, {{0, 7, 8, 9, 15, 16, 19}}, {{3, 11, 12, 13, 14, 15, 16, 17, 18}}};
  for (const Case& c : cases) {
    engine::Scene scene;
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) {
      const std::string name = std::to_string(i);
      const bool hooked = std::find(c.hooked.begin(), c.hooked.end(), i) != c.hooked.end();
      scene.root()->addChild(hooked ? probed(name) : SceneObject::create(name));
      if (hooked) expected.push_back(name);
    }
    scene.root()->enterScene();
    std::vector<std::string> visited;
    scene.forEachObjectWith(engine::kHookUpdate, [&](SceneObject& o) { visited.push_back(o.name()); });
    EXPECT_EQ(visited, expected) << expected.size() << " hooked";
  }
}

}  // namespace
