// Any bytes as a prefab description: building it into a running scene either gives objects or
// logs why not, and never crashes, hangs or leaks. Components get settings of every kind.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "../tests/engine/render_fakes.h"
#include "frame/GUIButton.h"
#include "frame/GUIImage.h"
#include "frame/collider2d.h"
#include "engine/Engine.h"
#include "frame/CGameComponent.h"
#include "frame/core.h"
#include "frame/engineclasses.h"
#include "frame/mthread.h"

namespace {

struct World {
  fakes::Platform platform;
  std::unique_ptr<engine::Engine> engine;
  World() {
    platform.fakeFiles().files["shaders/system.mtl"] =
        R"([{"name": "white", "texture": "textures/white.png", "blendMode": "alpha", "order": 200}])";
    engine = std::make_unique<engine::Engine>(platform);
    frame::createScheduler([this] { return engine->worldTime(); });
    engine->setFramePass([] { frame::mthread().update(); });
    frame::registerEngineClasses(engine->components());
    frame::registerGameComponentClass(engine->components());
    frame::registerGuiButtonClass(engine->components());
    frame::registerGuiImageClass(engine->components());
    frame::registerColliderClass(engine->components());
    engine->scene().root()->enterScene();
  }
};

World& world() {
  static World w;
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World& w = world();
  frame::core::reset();
  w.platform.fakeFiles().files["prefabs/fuzz.prefab"] = std::string(reinterpret_cast<const char*>(data), size);
  frame::core::spawn("prefabs/fuzz.prefab");
  w.engine->runFrame();
  // Take everything down again so each input starts from an empty scene.
  const auto children = w.engine->scene().root()->children();
  for (const auto& child : children) frame::core::destroy(child);
  w.engine->runFrame();
  return 0;
}
