// The options screen on the booted game, driven by taps: reached by the menu's gear button, its
// switches per device kind, the volumes reaching the mixer at once, and Close with its save.

#include <gtest/gtest.h>

#include <optional>

#include "frame/GUIButton.h"
#include "engine/sound/SoundEnvironment.h"
#include "frame/tablestore.h"
#include "heroes_fixture.h"
#include "components/optionsscreen.h"

namespace {

using heroes_test::HeroesGame;

// Tap points inside the screen's buttons (each label button reaches 16 above its picture).
constexpr engine::Vec2 kOptionsButton{395.0f, 595.0f};
// The points are measured from the middle of the screen's width: x = -240 is the left switch, x =
// 210 the right one.
constexpr engine::Vec2 kMusic{-240.0f, -346.0f};
constexpr engine::Vec2 kSound{210.0f, -346.0f};
constexpr engine::Vec2 kReplays{-240.0f, -201.0f};
// Restore has two possible places, beside the replay switch or in the middle, so the device test
// taps both points and expects at most one to answer.
constexpr engine::Vec2 kRestoreBeside{220.0f, -201.0f};
constexpr engine::Vec2 kRestoreCentred{0.0f, -201.0f};
constexpr engine::Vec2 kNotifications{0.0f, -6.0f};
constexpr engine::Vec2 kClose{0.0f, 430.0f};

// Each test starts on the options screen by way of open(), taps the points above and compares the
// saved game in memory, the mixer and the stored copy.
class Options : public HeroesGame {
 protected:
  void open(const std::string& device = "iPad") {
    boot(device);
    tapThenRest(kOptionsButton);
    ASSERT_EQ(state(), "options");
  }
  // Reads the stored copy afresh instead of the saved game in memory. Without a stored table it
  // gives -1, which no volume in these tests equals, so a missing save cannot pass for a volume of
  // 0.
  double stored(const char* field) {
    const frame::TableReadResult read = frame::retrieveTable(platform_->localStore(), "savedgame");
    return read.value.table() ? read.value.table()->get(field).number() : -1.0;
  }
};

TEST_F(Options, TheGearButtonLeavesTheMenuForTheOptions) {
  open();
  EXPECT_TRUE(controller()->heroFigures.selectableHeros.empty());
  for (frame::CGUIButton* button : frame::getButtons()) {
    EXPECT_FALSE(button->active);
    EXPECT_EQ(button->alpha, 0.0f);
  }
  // Only the menu leads here.
  state::setState(state::GameState::chooseVehicle);
  // Called from the craft choice, showOptions must leave the state as it is.
  controller()->showOptions();
  EXPECT_EQ(state(), "choose_vehicle");
}

TEST_F(Options, RestoreAndTheRecordingSwitchesStandWhereTheDeviceHasThem) {
  const struct {
    const char* device;
    // The x given to the button, not its middle: the point that hits it lies about 210 further
    // right, so 10 answers at 220 and -210.6 at 0. An empty value means that the device has no
    // restore button.
    std::optional<float> restoreX;
    const char* restoreBesideGives;   // state after a tap right of the replay switch
    const char* restoreCentredGives;  // state after a tap in the middle
    bool switches;                    // replays and notifications
  } cases[] = {
      {"iPhone", 10.0f, "message", "options", true},
      {"iPad", 10.0f, "message", "options", true},
      {"BB10 Phone", -210.6f, "options", "message", false},
      {"Android", std::nullopt, "options", "options", false},
      {"Playbook", std::nullopt, "options", "options", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.device);
    EXPECT_EQ(frame::OptionsScreen::restoreButtonX(k.device), k.restoreX);
    open(k.device);
    tapThenRest(kReplays);
    // The fields say "disable", so a tap on a switch that is on gives 1. Where the device has no
    // switch, the same tap hits nothing and the value stays 0.
    EXPECT_EQ(state::savedgame().amount("disableReplays"), k.switches ? 1.0 : 0.0);
    tapThenRest(kNotifications);
    EXPECT_EQ(state::savedgame().amount("disableNotifications"), k.switches ? 1.0 : 0.0);
    for (const auto& [point, gives] : {std::pair{kRestoreBeside, k.restoreBesideGives},
                                       std::pair{kRestoreCentred, k.restoreCentredGives}}) {
      // A plain tap, as the state is read at once.
      tap(point);
      EXPECT_EQ(state(), gives);
      if (state() == "message") {
        // No store on this machine: restoring is told like buying, then the options return.
        EXPECT_EQ(controller()->messageText(), "In App payments are disabled :(");
        // The message must have gone before the next point is tapped; just over 3 seconds brings
        // the options back.
        seconds(3.1);
        EXPECT_EQ(state(), "options");
      }
    }
    TearDown();
  }
}

TEST_F(Options, TheRecordingSwitchesTurnBothWays) {
  open("iPhone");
  // A new saved game has both features on, so the first tap gives 1; three taps show that the
  // switch goes back and forth.
  for (double expected : {1.0, 0.0, 1.0}) {
    tapThenRest(kReplays);
    EXPECT_EQ(state::savedgame().amount("disableReplays"), expected);
    tapThenRest(kNotifications);
    EXPECT_EQ(state::savedgame().amount("disableNotifications"), expected);
  }
}

// Switching on does not bring back the volume from before: on "Android" 0.5 goes to 0 and then to
// 0.9. On "iPad" and "iPhone" the two happen to be the same.
TEST_F(Options, MusicOffAndOnAgainTakesTheDevicesVolumeAndTheMixerFollows) {
  const struct {
    const char* device;
    double on;
  } cases[] = {{"iPad", 0.5}, {"iPhone", 0.5}, {"Android", 0.9}, {"BB10 Phone", 0.9}, {"Playbook", 0.9}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.device);
    EXPECT_EQ(frame::OptionsScreen::musicOnVolume(k.device), k.on);
    open(k.device);
    ASSERT_EQ(state::savedgame().amount("musicVolume"), 0.5) << "a new saved game";
    tapThenRest(kMusic);
    EXPECT_EQ(state::savedgame().amount("musicVolume"), 0.0);
    EXPECT_EQ(engine_->sound().musicVolume(), 0.0f);
    tapThenRest(kMusic);
    EXPECT_EQ(state::savedgame().amount("musicVolume"), k.on);
    // The mixer holds a float, and 0.9 has no exact value in either type, so the expected value is
    // narrowed first and compared with a tolerance.
    EXPECT_FLOAT_EQ(engine_->sound().musicVolume(), static_cast<float>(k.on));
    TearDown();
  }
}

TEST_F(Options, TheSoundSwitchTurnsTheEffectsOffAndOn) {
  open();
  // Effects start switched on, so the first tap gives 0. Both values are exact as floats, and a
  // plain comparison is enough.
  for (double expected : {0.0, 1.0, 0.0}) {
    tapThenRest(kSound);
    EXPECT_EQ(state::savedgame().amount("sfxVolume"), expected);
    EXPECT_EQ(engine_->sound().effectVolume(), static_cast<float>(expected));
  }
}

TEST_F(Options, CloseSavesAndGoesBackToTheMenu) {
  open();
  tapThenRest(kMusic);
  tapThenRest(kSound);
  // In memory the volume is already 0 here, while the stored copy still has the 0.5 it was saved
  // with.
  EXPECT_EQ(stored("musicVolume"), 0.5) << "switches reach storage only with a save";
  tap(kClose);
  // Read straight after the tap, before any waiting: the save belongs to Close itself and not to
  // the way back to the menu.
  EXPECT_EQ(stored("musicVolume"), 0.0);
  EXPECT_EQ(stored("sfxVolume"), 0.0);
  EXPECT_EQ(state(), "resetingtomenu");
  // The state passes through "resetingtomenu" first, and the menu with its two hero figures stands
  // again within a second.
  seconds(1.0);
  EXPECT_EQ(state(), "menu");
  EXPECT_EQ(controller()->heroFigures.selectableHeros.size(), 2u);
}

}  // namespace
