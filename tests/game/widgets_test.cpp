// The scene button's frame rules, driven by real touches through the headless engine: growth
// while held, clicks, inactive and disabled buttons, the label's font scale.

#include <gtest/gtest.h>


#include "frame/GUIButton.h"
#include "engine/Engine.h"
#include "engine/gui/Font.h"
#include "engine/gui/Gui.h"
#include "engine/render/Textures.h"
#include "frame/CGameComponent.h"
#include "frame/mthread.h"
#include "platform/Platform.h"
#include "game_fixture.h"

namespace {

// Plays touches on one scene button inside a running headless engine and checks the growth and the
// clicks that come out. SetUp ties the frame scheduler to the engine's clock, registers the
// component classes and puts the button under the scene root. Tests then queue touches with
// touch() and step time with frames(), since what a touch does is read after a frame has run. The
// button's callbacks count into clicks_ and doubleClicks_.
class Widgets : public game_test::HeadlessGame {
 protected:
  void SetUp() override {
    startEngine("widgets");
    // A fatal failure inside startEngine returns from that function alone, so SetUp has to stop
    // here itself before it dereferences engine_.
    if (HasFatalFailure()) return;
    engine::Engine& e = *engine_;
    frame::createScheduler([&e] { return e.worldTime(); }, [&e] { return e.frameFraction(); });
    e.setFramePass([] { frame::mthread().update(); });
    frame::registerGameComponentClass(e.components());
    frame::registerGuiButtonClass(e.components());
    e.scene().root()->enterScene();

    auto object = engine::SceneObject::create("button");
    e.scene().root()->addChild(object);
    auto made = e.components().make<frame::CGUIButton>("CGUIButton");
    made->position = {-100, -50};
    made->size = {200, 100};
    made->onClick = [this](frame::CGUIButton&) { ++clicks_; };
    made->onDoubleClick = [this](frame::CGUIButton&) { ++doubleClicks_; };
    // The component moves into the scene object; button_ is a plain pointer that stays good while
    // the object keeps it.
    button_ = object->add(std::move(made));
    object->enterScene();
    frames(1);
  }
  void TearDown() override {
    engine_->scene().root()->leaveScene();
    // The scheduler's clock lambdas hold a reference to the engine, so a constant clock replaces
    // them before the engine is destroyed.
    frame::createScheduler([] { return 0.0; });
    engine_.reset();
    platform_.reset();
  }

  void touch(platform::TouchPhase phase, engine::Vec2 gui) {
    game_test::pushTouch(*platform_, engine_->gui(), phase, gui);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->runFrame();
  }

  frame::CGUIButton* button_ = nullptr;
  int clicks_ = 0, doubleClicks_ = 0;
};

constexpr engine::Vec2 kInside{0, 0};
constexpr engine::Vec2 kOutside{400, 400};

TEST_F(Widgets, PressSlideAndReleaseGrowsAndShrinksWithoutAClick) {
  touch(platform::TouchPhase::Began, kInside);
  frames(12);  // 0.2 s: the 0.1 s growth is done
  EXPECT_TRUE(button_->pressed);
  EXPECT_FLOAT_EQ(button_->zoom, 0.1f);
  touch(platform::TouchPhase::Moved, kOutside);
  touch(platform::TouchPhase::Ended, kOutside);
  frames(12);
  EXPECT_FALSE(button_->pressed);
  EXPECT_FLOAT_EQ(button_->zoom, 0.0f);
  EXPECT_EQ(clicks_, 0);
}

TEST_F(Widgets, ATapClicksOnceAndResetsTheGrowthAtOnce) {
  touch(platform::TouchPhase::Began, kInside);
  // Three frames are 0.05 s, so the release comes halfway through the growth, and zero one frame
  // later means a reset and not a gradual shrink.
  frames(3);
  touch(platform::TouchPhase::Ended, kInside);
  frames(1);
  EXPECT_EQ(clicks_, 1);
  EXPECT_FLOAT_EQ(button_->zoom, 0.0f);
  EXPECT_FALSE(button_->pressed);
  frames(30);
  EXPECT_EQ(clicks_, 1);
}

TEST_F(Widgets, TwoQuickTapsDeliverAClickThenADoubleClick) {
  for (int i = 0; i < 2; ++i) {
    touch(platform::TouchPhase::Began, kInside);
    frames(1);
    touch(platform::TouchPhase::Ended, kInside);
    frames(1);
  }
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(doubleClicks_, 1);
}

TEST_F(Widgets, InactiveAndDisabledButtonsDeliverNothing) {
  // An inactive button still grows to 0.1 under a finger but does not click; a disabled one does
  // not even grow, though it is active.
  struct Case {
    bool active, disabled;
    float zoomAfterHold;
  } cases[] = {{false, false, 0.1f}, {true, true, 0.0f}};
  for (const auto& c : cases) {
    button_->active = c.active;
    button_->disabled = c.disabled;
    touch(platform::TouchPhase::Began, kInside);
    frames(12);
    EXPECT_FLOAT_EQ(button_->zoom, c.zoomAfterHold) << "active " << c.active << " disabled " << c.disabled;
    touch(platform::TouchPhase::Ended, kInside);
    frames(2);
    EXPECT_EQ(clicks_, 0);
    EXPECT_FLOAT_EQ(button_->zoom, 0.0f);
  }
}

TEST_F(Widgets, ALabelScaleIsSetBackAfterTheButton) {
  button_->font = engine::Font::create(*platform_, engine_->textures(), "abc", "Kronika", 30);
  button_->text = "abc";
  button_->scale = 1.4f;
  frames(1);
  // The scale of 1.4 is for this button's label; left on the font object it would carry over to
  // the next text drawn with it.
  EXPECT_FLOAT_EQ(button_->font->scale(), 1.0f);
}

}  // namespace
