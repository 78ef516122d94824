#pragma once
// The engine over the fake platform that the game's fuzz targets build into: one per process,
// with a shader list of one shader ("white"), the scheduler run every frame and every component
// and part class the game registers, and its root in the scene.

#include <memory>

#include "../tests/engine/render_fakes.h"
#include "frame/GUIButton.h"
#include "frame/GUIImage.h"
#include "frame/collider2d.h"
#include "engine/Engine.h"
#include "entities/hero.h"
#include "entities/thrusters.h"
#include "entities/wheelsprops.h"
#include "frame/CGameComponent.h"
#include "frame/engineclasses.h"
#include "frame/mthread.h"
#include "frame/sound.h"

namespace fuzzing {

struct World {
  fakes::Platform platform;
  std::unique_ptr<engine::Engine> engine;
  World() {
    platform.fakeFiles().files["shaders/system.mtl"] =
        R"([{"name": "white", "texture": "textures/white.png", "blendMode": "alpha", "order": 200}])";
    engine = std::make_unique<engine::Engine>(platform);
    frame::createScheduler([this] { return engine->worldTime(); });
    engine->setFramePass([] { frame::mthread().update(); });
    engine::ComponentRegistry& classes = engine->components();
    frame::registerEngineClasses(classes);
    frame::registerGameComponentClass(classes);
    frame::registerGuiButtonClass(classes);
    frame::registerGuiImageClass(classes);
    frame::registerColliderClass(classes);
    frame::createSound(engine->sound());
    entities::registerHeroGadgets();
    entities::registerThrusterGadgets();
    entities::registerWheelAndPropGadgets();
    engine->scene().root()->enterScene();
  }
};

inline World& world() {
  static World w;
  return w;
}

}  // namespace fuzzing
