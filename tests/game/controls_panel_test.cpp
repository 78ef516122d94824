// The options' controls panel on the booted game: a key or a controller button rebound by
// pointer, by keys alone and by a controller alone; Escape and a tap elsewhere keep the old one;
// another action's key swaps; "Restore defaults"; Close stores what the panel changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "components/controlspanel.h"
#include "frame/tablestore.h"
#include "heroes_fixture.h"
#include "state/controls.h"

namespace {

using heroes_test::HeroesGame;
using state::Control;

// Tap points inside the panel's buttons and the options' Controls button.
const struct {
  const char* name;
  engine::Vec2 at;
} kTapPoints[] = {
    {"controls", {362.0f, 435.0f}},  {"left key", {5.0f, -300.0f}}, {"left pad", {335.0f, -300.0f}},
    {"defaults", {-230.0f, 280.0f}}, {"back", {230.0f, 280.0f}},    {"elsewhere", {0.0f, -470.0f}},
    {"map", {0.0f, 465.0f}},         {"skip", {-230.0f, 280.0f}},   {"cancel", {230.0f, 280.0f}},
};

class ControlsPanelGame : public HeroesGame {
 protected:
  // A step: "tap NAME" at one of the tap points, "pad" to plug a controller in, or a key pressed.
  void step(const std::string& what) {
    if (what.rfind("tap ", 0) == 0) {
      for (const auto& point : kTapPoints)
        if (what.substr(4) == point.name) return tapThenRest(point.at);
      FAIL() << "no tap point " << what;
    }
    if (what.rfind("raw ", 0) == 0) {
      ASSERT_TRUE(platform_->setVirtualRawInput(what.substr(4), true));
      frames(2);
      ASSERT_TRUE(platform_->setVirtualRawInput(what.substr(4), false));
      frames(2);
      return;
    }
    if (what == "pad") {
      platform::Event plugged;
      plugged.kind = platform::Event::Kind::ControllerAdded;
      plugged.touchId = 7;
      platform_->pushEvent(plugged);
      frames(2);
      return;
    }
    press(what);
    frames(1);
  }
};

TEST_F(ControlsPanelGame, RebindsByPointerKeysAndController) {
  state::Controls swapped = state::defaultControls();
  swapped[Control::CraftLeft].key = "o";
  swapped[Control::CraftMiddle].key = "q";
  state::Controls changed = state::defaultControls();
  changed[Control::CraftRight] = {"k", "joystick y"};
  const auto withLeft = [](std::string key, std::string pad) {
    state::Controls c = state::defaultControls();
    c[Control::CraftLeft] = {std::move(key), std::move(pad)};
    return c;
  };
  const struct {
    const char* name;
    state::Controls before;
    std::vector<std::string> steps;
    state::Controls after;
    const char* state;
  } cases[] = {
      {"pointer, then a key", {}, {"tap controls", "tap left key", "k"}, withLeft("k", "joystick l1"), "options"},
      {"pointer, then a button", {}, {"pad", "tap controls", "tap left pad", "joystick x"},
       withLeft("q", "joystick x"), "options"},
      // The first arrow shows the focus on Close; the next reaches Controls beside it.
      {"keys alone", {}, {"right", "right", "return", "return", "k"}, withLeft("k", "joystick l1"), "options"},
      {"a controller alone", {},
       {"pad", "joystick right", "joystick right", "joystick a", "joystick right", "joystick a", "joystick x"},
       withLeft("q", "joystick x"), "options"},
      {"another's key swaps", {}, {"tap controls", "tap left key", "o"}, swapped, "options"},
      {"a refused key changes nothing", {}, {"tap controls", "tap left key", "f12"}, {}, "options"},
      // Escape gives up the wait only: the next closes the panel, the one after that the options.
      {"Escape keeps the old key", {}, {"tap controls", "tap left key", "escape", "escape"}, {}, "options"},
      {"and leaves the panel, then the options", {}, {"tap controls", "escape", "escape"}, {}, "resetingtomenu"},
      {"a tap elsewhere keeps it", {}, {"tap controls", "tap left key", "tap elsewhere", "k"}, {}, "options"},
      {"restore defaults", changed, {"tap controls", "tap defaults"}, {}, "options"},
      {"back to the settings", changed, {"tap controls", "tap back", "escape"}, changed, "resetingtomenu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boot();
    if (HasFatalFailure()) return;
    const state::Controls before = c.before.bindings[0].key.empty() ? state::defaultControls() : c.before;
    state::writeControls(state::savedgame(), before);
    controller()->showOptions();
    frames(2);
    for (const std::string& s : c.steps) {
      step(s);
      if (HasFatalFailure()) return;
    }
    const state::Controls expected = c.after.bindings[0].key.empty() ? state::defaultControls() : c.after;
    EXPECT_EQ(state::readControls(state::savedgame()), expected);
    EXPECT_EQ(state(), c.state);
    TearDown();
  }
}

// A mapping given up keeps nothing: the joystick still waits and no mapping file is written. One
// made of A alone, the rest skipped, is kept and the joystick becomes a controller.
TEST_F(ControlsPanelGame, AMappingIsKeptOnlyWhenFinished) {
  std::vector<std::string> onlyA{"tap map", "raw b0"};
  for (int i = 0; i < 11; ++i) onlyA.push_back("tap skip");
  const struct {
    const char* name;
    std::vector<std::string> steps;
    bool kept;
  } cases[] = {
      {"Escape", {"tap map", "raw b0", "raw b1", "escape"}, false},
      {"Cancel", {"tap map", "raw b0", "tap cancel"}, false},
      {"A, and the rest skipped", onlyA, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boot();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(platform_->attachVirtualUnknownPad());
    frames(3);
    ASSERT_TRUE(platform_->unmappedPad());
    controller()->showOptions();
    frames(2);
    step("tap controls");
    for (const std::string& s : c.steps) {
      step(s);
      if (HasFatalFailure()) return;
    }
    frames(3);
    EXPECT_EQ(!platform_->unmappedPad(), c.kept) << "the joystick waits until it is mapped";
    EXPECT_EQ(std::filesystem::exists(save_ / "controller-mappings.txt"), c.kept);
    EXPECT_EQ(engine_->input().controllerCount(), c.kept ? 1 : 0);
    EXPECT_EQ(state(), "options");
    TearDown();
  }
}

// Close stores the panel's changes with the rest of the options.
TEST_F(ControlsPanelGame, CloseStoresTheRebinding) {
  boot();
  controller()->showOptions();
  frames(2);
  for (const char* s : {"tap controls", "tap left key", "k", "tap back", "escape"}) step(s);
  EXPECT_EQ(state(), "resetingtomenu");
  const frame::TableReadResult read = frame::retrieveTable(platform_->localStore(), "savedgame");
  ASSERT_TRUE(read.value.table());
  EXPECT_EQ(state::readControls(frame::track(read.value.table()))[Control::CraftLeft].key, "k");
}

TEST(ControlsPanel, SaysWhatARebindingDid) {
  const struct {
    state::Rebinding result;
    const char* text;
  } cases[] = {
      {{state::Rebinding::Outcome::Bound, std::nullopt, ""}, "Left button: K"},
      {{state::Rebinding::Outcome::Unchanged, std::nullopt, ""}, "Left button keeps K"},
      {{state::Rebinding::Outcome::Swapped, Control::Pause, ""}, "Left button: K (swapped: Pause takes Q)"},
      {{state::Rebinding::Outcome::Refused, std::nullopt, "no reason"}, "K not bound: no reason"},
  };
  for (const auto& c : cases) EXPECT_EQ(frame::ControlsPanel::outcomeText(Control::CraftLeft, "K", "Q", c.result), c.text);
}

}  // namespace
