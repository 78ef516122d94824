/*
 * Plays a script file against the booted game without a window or sound and fails if the script
 * does. Environment variables choose the script, the window size and the device kind; the parsed
 * commands then drive the engine frame by frame until the runner finishes or fails.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include "components/menucontroller.h"
#include "engine/Engine.h"
#include "frame/boot.h"
#include "frame/dump.h"
#include "frame/script.h"
#include "frame/scriptrunner.h"
#include "frame/systemevents.h"
TEST(TmpScript, Runs) {
  // SDL reads these variables when it starts up, so they must be set before the platform is
  // created.
  setenv("SDL_VIDEODRIVER", "offscreen", 1); setenv("SDL_AUDIODRIVER", "dummy", 1); setenv("SDL_RENDER_DRIVER", "software", 1);
  const char* path = getenv("SCRIPT"); const char* w = getenv("W"); const char* h = getenv("H"); const char* dev = getenv("DEV");
  std::ifstream in(path); std::stringstream t; t << in.rdbuf();
  auto parsed = frame::script::parse(t.str()); ASSERT_TRUE(parsed.error.empty()) << parsed.error;
  platform::Config config; config.headless = true; config.dataDir = std::string(AEROBOLT_BINARY_DIR) + "/data";
  // Emptying the save folder keeps one run's saved game out of the next.
  std::filesystem::remove_all("/tmp/ctrlsave"); std::filesystem::create_directories("/tmp/ctrlsave");
  config.saveDir = "/tmp/ctrlsave"; config.seed = 1; if (w) { config.windowWidth = atoi(w); config.windowHeight = atoi(h); }
  if (dev) config.deviceKind = dev;
  auto p = platform::createPlatform(config);
  int rc = 0;
  { engine::Engine engine(*p); frame::boot(engine); frame::registerMenuControllerClass(engine.components());
    frame::script::ScriptRunner runner(engine, std::move(parsed.commands), frame::buildDump, frame::raiseSystemEvent);
    // The runner acts before each frame, so a finished or failed script ends the loop without
    // running another.
    while (true) { auto s = runner.beforeFrame(); if (s == frame::script::ScriptRunner::Status::Failed) { std::cerr << "FAIL " << runner.failure() << "\n"; rc = 1; break; }
      if (s == frame::script::ScriptRunner::Status::Finished) { break; }
      if (!engine.runFrame()) break; }
    frame::shutdown(engine); }
  EXPECT_EQ(rc, 0);
}
