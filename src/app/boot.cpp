#include "app/boot.h"

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "frame/CGameComponent.h"
#include "frame/Screen.h"
#include "frame/bench.h"
#include "frame/core.h"
#include "app/mainstages.h"
#include "frame/mthread.h"
#include "frame/sound.h"
#include "frame/GUIButton.h"
#include "frame/collider2d.h"
#include "components/menucontroller.h"
#include "components/pickables.h"
#include "frame/engineclasses.h"
#include "frame/systemevents.h"
#include "platform/Log.h"

namespace frame {

using engine::Engine;

namespace {

std::string& bootFailureText() {
  static std::string text;
  return text;
}

void runCore(Engine& engine) {
  platform::logLine("-- Core: init --");
  registerEngineClasses(engine.components());
  Screen = ScreenLimits{};
  createScheduler([&engine] { return engine.worldTime(); }, [&engine] { return engine.frameFraction(); });
  engine.setFramePass([] { mthread().update(); });
  engine.setEventHook([](const platform::Event& e) { return routePlatformEvent(e); });
  platform::logLine("-- Core: loaded --");
}

void runBench() {
  platform::logLine("-- bench: start --");
  bootStartTimestamp = Engine::instance().platform().timestamp();
  init_stage_one();
  mthread().run(
      [] {
        yield();
        // A data file that breaks the start-up would leave the loading screen up for good: the
        // failure is kept for the main loop, which tells the player and ends the launch.
        try {
          init_stage_two();
          core::replaceScene("scenes/menu.scene");
        } catch (const std::exception& e) {
          bootFailureText() = e.what();
          throw;
        }
        if (!globalMenuController)
          bootFailureText() = "the menu scene scenes/menu.scene did not start its game controller";
      },
      "boot");
  platform::logLine("--  bench: finished  --");
}

void runBoot(Engine& engine) {
  platform::logLine("-- Boot: Start --");
  createSound(engine.sound());
  registerGameComponentClass(engine.components());
  registerGuiButtonClass(engine.components());
  registerColliderClass(engine.components());
  registerMenuControllerClass(engine.components());
  pickables::registerPickableClasses(engine.components());
  platform::logLine("-- Boot: Success --");

  const float w = static_cast<float>(engine.platform().screenWidth());
  const float h = static_cast<float>(engine.platform().screenHeight());
  Screen.width = w;
  Screen.height = h;
  Screen.min = engine.gui().screenToGui({0.0f, 0.0f});
  Screen.max = engine.gui().screenToGui({w, h});
  runBench();
}

}  // namespace

void boot(Engine& engine) {
  runCore(engine);
  // The platform's first event is a resize, which raises "setup_viewport" and "screen_resize"
  // before the first frame draws.
  runBoot(engine);
}

const std::string& bootFailure() { return bootFailureText(); }

void shutdown(Engine& engine) {
  if (engine.scene().root()) engine.scene().root()->leaveScene();
  // A fresh scheduler unwinds every task left (sleeping, waiting or "run(nokill)") while the
  // engine their code refers to still exists.
  createScheduler([] { return 0.0; });
  core::reset();
  // Whatever ends the launch in order (the script's quit, the window's close, a signal) keeps
  // what the local store holds.
  engine.platform().localStore().commit();
}

}  // namespace frame
