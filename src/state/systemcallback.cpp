#include "state/systemcallback.h"

#include "engine/Engine.h"
#include "engine/render/Shaders.h"
#include "engine/render/Textures.h"
#include "frame/systemevents.h"
#include "frame/tabletracked.h"
#include "platform/Log.h"
#include "state/gamestate.h"
#include "state/savedgame.h"
#include "state/viewport.h"

namespace state {

namespace {

// The game controller once it has registered itself in the game state, else null.
ControllerEvents* controller() {
  return dynamic_cast<ControllerEvents*>(gamestate().get("gpcontroller").object());
}

void notifyFullTanks() {
  ControllerEvents* c = controller();
  if (!c) return;
  const double t = c->timeUntilFull();
  if (t > 1.0 && savedgame().isZero("disableNotifications")) {
    platform::log("Scheduling notification for:", t);
    engine::Engine::instance().platform().notifications().schedule(
        "Your gas tanks are full!", "Go fly", "data/sounds/fx_tobbin_ohyeah_ducked.caf", t);
  }
}

void freeMemory() {
  platform::logLine("MEMORY WARNING");
  engine::Engine& engine = engine::Engine::instance();
  engine.shaders().freeUnused();
  const std::size_t bytes = engine.textures().freeUnused();
  platform::log("Freed: ", bytes / 1024, "KB");
}

}  // namespace

void init_systemCallback() {
  platform::logLine("... init systemCallback");
  frame::registerSystemCallback("_systemCallback", _systemCallback);
}

void _systemCallback(const std::string& event) {
  platform::log("EVENT ", event);
  if (event == "resign_active") {
    notifyFullTanks();
    // A phone suspends the app in the background; the desktop keeps running it, so the run
    // would go on with nobody flying.
    if (ControllerEvents* c = controller()) c->pauseGame();
  } else if (event == "become_active") {
    if (ControllerEvents* c = controller()) c->pauseGame();
  } else if (event == "memory warning") {
    freeMemory();
  } else if (event == "rate now" || event == "no rate") {
    savedgame().set("ratedVersion", engine::Engine::instance().platform().bundleVersion());
  } else if (event == "setup_viewport") {
    setupViewport();
  } else if (event == "screen_resize") {
    screenResize();
    if (ControllerEvents* c = controller()) c->screenResized();
  } else if (event == "save") {
    save();
  }
  // "launchurl" and anything else: nothing.
}

}  // namespace state
