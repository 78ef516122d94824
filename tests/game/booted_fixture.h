#pragma once
// The booted game: the game booted headless in this process as the app boots it, to its menu,
// with the achievements set up as at start-up, drawing nothing (the tests read state), and a
// component drawn after the controller that runs what a test asks for in the GUI pass. For the
// tests of the game's flows; parts and crafts alone are tested on the stand (game_fixture.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "components/menucontroller.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "app/boot.h"
#include "frame/core.h"
#include "services/achievements.h"
#include "state/gamestate.h"
#include "headless_platform.h"

namespace game_test {

// Runs draw in every GUI pass.
class GuiHook : public engine::Component {
 public:
  void onRenderGUI() override {
    if (draw) draw();
  }
  std::function<void()> draw;
};

struct Boot {
  std::string device = "iPad";
  int width = 0, height = 0;  // the headless screen in pixels; 0: the platform's default
  std::string store = "";     // the platform's store ("sandbox"); empty: the desktop's
  bool keepSave = false;      // launch again on what the test's save folder holds
  bool keyboard = true;       // off: the phones' rules, where no key is shown on a button
  // Runs after boot, before the first frame: the launch's first moments, before the controller.
  std::function<void(platform::Platform&)> beforeFirstFrame = nullptr;
};

class BootedGame : public ::testing::Test {
 protected:
  // Boots into tests/<suite>/<test> of the build tree.
  void start(const Boot& boot = {}) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    save_ = saveFolder(std::filesystem::path(test->test_suite_name()) / test->name(), !boot.keepSave);
    platform::Config config = headlessConfig(save_);
    config.deviceKind = boot.device;
    config.keyboard = boot.keyboard;
    if (boot.width > 0) config.windowWidth = boot.width;
    if (boot.height > 0) config.windowHeight = boot.height;
    config.seed = 1;
    config.store = boot.store;
    config.cloudDir = cloudDir;
    platform_ = headlessPlatform(config, false);
    ASSERT_NE(platform_, nullptr);
    engine_ = std::make_unique<engine::Engine>(*platform_);
    frame::boot(*engine_);
    frame::registerMenuControllerClass(engine_->components());
    if (boot.beforeFirstFrame) boot.beforeFirstFrame(*platform_);
    frames(12);
    ASSERT_NE(controller(), nullptr) << "the menu scene made no controller";
    services::init_achievements();
    frames(2);
  }

  void TearDown() override {
    if (engine_) frame::shutdown(*engine_);
    engine_.reset();
    platform_.reset();
  }

  // A hook drawn after the controller in every GUI pass from now on.
  GuiHook& hook() {
    if (!hook_) {
      engine::ObjectPtr object = engine::SceneObject::create("economy test hook");
      hook_ = object->add(std::make_unique<GuiHook>());
      frame::core::spawnObject(object);
    }
    return *hook_;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->runFrame();
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

  // One touch phase at the GUI point; one frame passes.
  void touch(platform::TouchPhase phase, engine::Vec2 gui) {
    pushTouch(*platform_, engine_->gui(), phase, gui);
    frames(1);
  }
  // A touch that begins at the GUI point and ends in the next frame.
  void tap(engine::Vec2 gui) {
    touch(platform::TouchPhase::Began, gui);
    touch(platform::TouchPhase::Ended, gui);
  }
  // A key by its platform name goes down or up; one frame passes.
  void key(bool down, const std::string& name) {
    platform::Event e;
    e.kind = down ? platform::Event::Kind::KeyDown : platform::Event::Kind::KeyUp;
    e.name = name;
    platform_->pushEvent(e);
    frames(1);
  }
  // A key pressed: down, and up in the next frame.
  void press(const std::string& name) {
    key(true, name);
    key(false, name);
  }

  static frame::CMenuController* controller() {
    return dynamic_cast<frame::CMenuController*>(state::gamestate().get("gpcontroller").object());
  }

  std::string cloudDir;  // the cloud folder of the next start; empty: no cloud
  std::filesystem::path save_;
  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<engine::Engine> engine_;
  GuiHook* hook_ = nullptr;
};

}  // namespace game_test
