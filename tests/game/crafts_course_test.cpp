// Every craft on the real course, through the real screens: the main menu's play button,
// vehicle selection's play button, then keys pressed as a new player would try them — every
// button at once, one after another, turbines pulsed. Each way listed for a craft passes at
// least one bamboo wall before the run ends; standing at the start breaks nothing.
//
// Not every way suits every craft, as its design says: the soda crafts' three cans pressed at
// once are empty within a second, and the run ends with them 20 m from the first wall; the
// outer rockets of a craft with a pair of them, or the turbines of a pair, pressed one after the
// other turn the craft over (they are meant to be fired together); the Limo's and Apollo 2's
// pairs lit together with all else climb into the first wall. Those ways are left out.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "components/menucontroller.h"
#include "booted_fixture.h"
#include "entities/gadget.h"
#include "entities/jointcomponent.h"
#include "frame/table.h"
#include "platform/Platform.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace {

// How a new player presses the craft's buttons.
enum class Pattern {
  Together,  // every button at once at the start; turbines held from then on
  InTurn,    // left to right, a second apart; turbines held from their press on
  Pulsed,    // turbines held half a second and let go half a second, the others tapped at once
};

const char* patternName(Pattern p) {
  switch (p) {
    case Pattern::Together:
      return "together";
    case Pattern::InTurn:
      return "in turn";
    case Pattern::Pulsed:
      return "pulsed";
  }
  return "";
}

struct CourseCase {
  int craft;
  Pattern pattern;
};

std::string caseName(const testing::TestParamInfo<CourseCase>& info) {
  const char* names[] = {"Together", "InTurn", "Pulsed"};
  return "Craft" + std::to_string(info.param.craft) + names[static_cast<int>(info.param.pattern)];
}

class CraftsOnTheCourse : public game_test::BootedGame, public testing::WithParamInterface<CourseCase> {
 protected:
  // The saved game of a player who owns every craft, has chosen this one and has seen the tour.
  void ownAndChoose(int craft) {
    frame::CTrackedTable& saved = state::savedgame();
    frame::TablePtr owned = frame::newTable();
    for (int i = 1; i <= 14; ++i) owned->set(i, true);
    saved.set("unlockedVehicle", frame::Value(owned));
    saved.set("selectedVehicle", craft);
    saved.set("tutorPlayed", true);
  }
  static std::string gameState() { return state::gamestate().get("state").text(); }
  void key(const std::string& name, bool down) {
    platform::Event e;
    e.kind = down ? platform::Event::Kind::KeyDown : platform::Event::Kind::KeyUp;
    e.name = name;
    platform_->pushEvent(e);
  }
  // From the menu through vehicle selection into flight, as the player taps it.
  void playFromTheMenu() {
    seconds(1.6);
    ASSERT_EQ(gameState(), "menu");
    tap({0.0f, 400.0f});
    frames(2);
    ASSERT_EQ(gameState(), "choose_vehicle");
    seconds(1.0);
    tap({396.0f, 583.0f});
    for (int i = 0; i < 180 && (gameState() != "flight" || controller()->peepHole().drawPeep); ++i) frames(1);
    ASSERT_EQ(gameState(), "flight");
    ASSERT_NE(controller()->tobbin, nullptr);
  }
  int brokenJoints() const {
    int broken = 0;
    for (const engine::ObjectPtr& object : controller()->vehicleJoints)
      if (const auto* weld = entities::CJointComponent::find(*object, "weld")) broken += weld->broken();
    return broken;
  }
};

TEST_P(CraftsOnTheCourse, PassesAWallTheWayANewPlayerFliesIt) {
  const CourseCase c = GetParam();
  start();
  ownAndChoose(c.craft);
  playFromTheMenu();
  if (HasFatalFailure()) return;

  // Standing at the start breaks nothing.
  seconds(1.0);
  EXPECT_EQ(brokenJoints(), 0) << "joints broken standing at the start";
  EXPECT_EQ(gameState(), "flight") << "the run ended standing at the start";

  struct Button {
    std::string key;
    bool held;
  };
  std::vector<Button> buttons;
  for (const auto& entry : controller()->orderedGadgetList)
    buttons.push_back({entry.gadget->buttonHardware, entry.gadget->getName() == "CGadgetTurbine"});
  ASSERT_FALSE(buttons.empty());
  for (const Button& b : buttons) ASSERT_FALSE(b.key.empty()) << "every button has a key";

  const int limit = 120 * 60;
  int score = 0;
  for (int frame = 0; frame < limit && gameState() == "flight"; ++frame) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const Button& b = buttons[i];
      const int pressAt = c.pattern == Pattern::InTurn ? static_cast<int>(i) * 60 : 0;
      if (b.held && c.pattern == Pattern::Pulsed) {
        if (frame % 60 == 0) key(b.key, true);
        if (frame % 60 == 30) key(b.key, false);
      } else {
        if (frame == pressAt) key(b.key, true);
        if (frame == pressAt + 1 && !b.held) key(b.key, false);
      }
    }
    frames(1);
    score = static_cast<int>(state::gamestate().amount("score"));
  }
  const double distance = state::gamestate().amount("maxDistance");
  std::printf("RESULT craft %d %s: score %d, distance %.0f, %s after %.1f s\n", c.craft, patternName(c.pattern), score,
              distance, gameState().c_str(),
              engine_->worldTime() - state::gamestate().amount("gameStartTime"));
  EXPECT_GE(score, 1) << "walls passed; the farthest x " << distance;
}

std::vector<CourseCase> courseCases() {
  using P = Pattern;
  return {{1, P::Together},  {1, P::InTurn},  {2, P::InTurn},  {3, P::InTurn},   {4, P::Together},
          {4, P::Pulsed},    {5, P::Together}, {5, P::InTurn}, {6, P::Together}, {6, P::InTurn},
          {7, P::InTurn},    {8, P::Together}, {8, P::InTurn}, {8, P::Pulsed},   {9, P::Together},
          {10, P::Together}, {10, P::InTurn}, {11, P::InTurn}, {11, P::Pulsed},  {12, P::Together},
          {12, P::InTurn},   {12, P::Pulsed}, {13, P::Together}, {13, P::Pulsed}, {14, P::Together}};
}

INSTANTIATE_TEST_SUITE_P(Crafts, CraftsOnTheCourse, testing::ValuesIn(courseCases()), caseName);

}  // namespace
