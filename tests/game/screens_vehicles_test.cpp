// Vehicle selection in the booted game: entering it, sliding between the crafts by arrows,
// shoulder keys and swipes, unlocking for coins and for gems, and leaving it.

#include <gtest/gtest.h>

#include <cmath>

#include "frame/GUIButton.h"
#include "components/menucontroller.h"
#include "components/vehicleselectionscreen.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "frame/Screen.h"
#include "screens_fixture.h"
#include "services/achievements.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace {

using screens_test::ScreensGame;

// Whole numbers survive the double unchanged, so the tests can compare this directly with the int
// index that showCraft stores.
double selected() { return state::savedgame().amount("selectedVehicle"); }

// The list is keyed by craft index and holds a truthy entry for an owned craft. A saved game
// without the list counts as owning nothing.
bool owned(int index) {
  const frame::TablePtr list = state::savedgame().get("unlockedVehicle").table();
  return list && list->get(index).truthy();
}

// Progress is stored under the service's id, so the ACH_ key is translated first. A missing table
// or a key without an id reads as 0.0, the same as an achievement not yet begun.
double achievement(const char* key) {
  const frame::TablePtr progress = state::savedgame().get("achievements").table();
  const std::optional<std::string> id = services::achievementId(key);
  return progress && id ? progress->get(*id).number() : 0.0;
}

class SelectionScreen : public ScreensGame {
 protected:
  // The selection with craft index on show, from the menu.
  void showCraft(int index) {
    frame::CMenuController& menu = *controller();
    // Taking down an open selection first lets a test call this again and again in a loop. The
    // state then has to be menu, because startChooseVehicle does nothing from any of the other
    // states tried below, and the index has to be stored before the screen is built for it.
    menu.shutdownVehicleSelection();
    state::setState(state::GameState::menu);
    state::savedgame().set("selectedVehicle", index);
    menu.startChooseVehicle();
    frames(1);
    // A failed ASSERT leaves just this helper, not the test that called it, so the caller's later
    // checks still run and may fail as well.
    ASSERT_EQ(state(), "choose_vehicle");
  }
  // GUI y grows downwards, so max.y is the lower edge. The button positions are offsets from it
  // and so follow the screen's shape; with an edge at 683, tapPlay lands at y 583.
  float bottom() const { return static_cast<float>(frame::Screen.max.y); }
  void tapUnlock() { tap(330.0f, bottom() - 102.0f); }
  void tapPlay() { tap(396.0f, bottom() - 100.0f); }
  void tapBack() { tap(static_cast<float>(frame::Screen.min.x) + 116.0f, bottom() - 100.0f); }
};

// The one test here that goes in through the menu's own button and not through showCraft.
TEST_F(SelectionScreen, ThePlayButtonOfTheMenuOpensItWithTheCraftAloneInAStillWorld) {
  startAtMenu();
  tap(0.0f, 400.0f);
  ASSERT_EQ(state(), "choose_vehicle");
  frame::CMenuController& menu = *controller();
  ASSERT_TRUE(menu.vehicleSelection().selector());
  EXPECT_EQ(menu.vehicleSelection().selector()->state, frame::VehicleSelectionScreen::Selector::State::idle);
  EXPECT_FALSE(menu.gadgets.empty());
  EXPECT_EQ(menu.tobbin, nullptr) << "the craft is shown without its rider";
  EXPECT_TRUE(menu.heroFigures.selectableHeros.empty());
  // The menu's buttons stay in the list while the selection is open; they have to be both inactive
  // and transparent, or they could take taps or show through.
  for (frame::CGUIButton* button : frame::getButtons()) {
    EXPECT_FALSE(button->active);
    EXPECT_EQ(button->alpha, 0.0f);
  }
  const engine::Vec2 gravity = engine_->physics().gravity();
  EXPECT_EQ(gravity.x, 0.0f);
  EXPECT_EQ(gravity.y, 0.0f);
}

// Writing the state's name straight into the table puts the game in that state by name alone. A
// refused start must leave the name as it was and build no selector; choose_vehicle is among the
// names, so the screen cannot be entered twice.
TEST_F(SelectionScreen, OnlyTheMenuEntersIt) {
  startAtMenu();
  for (const char* from : {"options", "flight", "gameover", "choose_vehicle"}) {
    state::gamestate().set("state", from);
    controller()->startChooseVehicle();
    EXPECT_EQ(state(), from);
    EXPECT_FALSE(controller()->vehicleSelection().selector()) << from;
  }
}

TEST_F(SelectionScreen, ArrowsKeysAndSwipesSlideToTheNeighbourWhenThereIsOne) {
  startAtMenu();
  const float right = 450.0f, left = -450.0f;
  // Rows with equal from and to expect no slide: craft 1 has no left neighbour, 14 no right one,
  // and the steep swipe at 5 is refused although both neighbours exist. A swipe to the left brings
  // the next craft, as the right arrow does.
  const struct {
    const char* how;
    int from;
    int to;
  } cases[] = {
      {"right arrow", 1, 2},  {"joystick r1", 1, 2},    {"swipe left", 1, 2},   {"left arrow", 2, 1},
      {"joystick l1", 5, 4},  {"swipe right", 5, 4},    {"swipe right", 1, 1},  {"joystick l1", 1, 1},
      {"left arrow", 1, 1},   {"joystick r1", 14, 14},  {"swipe left", 14, 14}, {"steep swipe", 5, 5},
  };
  for (const auto& c : cases) {
    showCraft(c.from);
    frame::CMenuController& menu = *controller();
    // Read after showCraft has placed the camera, so that the slide is measured from this craft's
    // own position.
    const float cameraX = menu.camera->position().x;
    const std::string how = c.how;
    if (how == "right arrow") tap(right, 0.0f);
    if (how == "left arrow") tap(left, 0.0f);
    if (how == "joystick r1" || how == "joystick l1") press(how);
    if (how == "swipe left") swipe({0.0f, 100.0f}, -100.0f, 0.0f);
    if (how == "swipe right") swipe({0.0f, 100.0f}, 100.0f, 0.0f);
    // As far down as across, so it does not count as a sideways swipe.
    if (how == "steep swipe") swipe({0.0f, 100.0f}, -60.0f, 60.0f);
    if (c.to == c.from) {
      EXPECT_EQ(menu.vehicleSelection().selector()->state, frame::VehicleSelectionScreen::Selector::State::idle) << how << " at " << c.from;
      // Waits as long as a real slide is given, to catch a change that would come late.
      seconds(0.7);
      EXPECT_EQ(selected(), c.from) << how << " at " << c.from;
      EXPECT_EQ(menu.camera->position().x, cameraX) << how;
      continue;
    }
    // The selector must already be in transition when the input helper returns. This is an ASSERT
    // because the checks after the wait mean nothing if no slide began.
    ASSERT_EQ(menu.vehicleSelection().selector()->state, frame::VehicleSelectionScreen::Selector::State::transition) << how << " at " << c.from;
    EXPECT_EQ(selected(), c.from) << "the index changes only at the end of the slide";
    seconds(0.7);
    EXPECT_EQ(selected(), c.to) << how << " at " << c.from;
    EXPECT_EQ(menu.vehicleSelection().selector()->state, frame::VehicleSelectionScreen::Selector::State::idle);
    // Neighbouring crafts stand 4000 units apart: from 1 to 2 the camera moves by +4000, from 5 to
    // 4 by -4000.
    EXPECT_NEAR(menu.camera->position().x, cameraX + 4000.0f * static_cast<float>(c.to - c.from), 1.0f) << how;
    EXPECT_EQ(menu.tobbin, nullptr) << "the next craft comes without its rider too";
    EXPECT_FALSE(menu.gadgets.empty());
  }
}

TEST_F(SelectionScreen, UnlockingChargesTheCraftsPriceOrSaysWhatIsShort) {
  startAtMenu();
  // Each price is tried one short and then exact: 999 and 1000 coins, 29 and 30 gems. The short
  // row has to come first, since nothing takes a craft back between rows and a bought one would no
  // longer offer the unlock button. The "continues" amount is the gem balance.
  const struct {
    int index;
    double coins, gems;
    const char* after;
    double coinsAfter, gemsAfter;
  } cases[] = {
      {3, 999, 10, "nocoins", 999, 10},  // "Roriz-e-zedozu II", 1000 coins
      {3, 1000, 10, "choose_vehicle", 0, 10},
      {4, 5000, 29, "nogems", 5000, 29},  // "USS Enterprise", 30 gems
      {4, 5000, 30, "choose_vehicle", 5000, 0},
  };
  for (const auto& c : cases) {
    state::savedgame().set("totalCoins", c.coins);
    state::savedgame().set("continues", c.gems);
    showCraft(c.index);
    tapUnlock();
    EXPECT_EQ(state(), c.after) << c.index << " with " << c.coins << " coins, " << c.gems << " gems";
    // Both balances are checked in each row, so a purchase that also touched the other currency,
    // or a refusal that charged something, would fail.
    EXPECT_EQ(state::savedgame().amount("totalCoins"), c.coinsAfter) << c.index;
    EXPECT_EQ(state::savedgame().amount("continues"), c.gemsAfter) << c.index;
    const bool bought = std::string(c.after) == "choose_vehicle";
    EXPECT_EQ(owned(c.index), bought) << c.index;
    // The nocoins or nogems state lies on top of the selection; it is popped before showCraft sets
    // up the next row.
    if (!bought) controller()->popState();
  }
}

TEST_F(SelectionScreen, ABoughtCraftOffersPlayFromTheNextFrame) {
  startAtMenu();
  state::savedgame().set("totalCoins", 1000);
  showCraft(3);
  tapUnlock();
  ASSERT_TRUE(owned(3));
  // Play sits almost where unlock was, 66 units to the right, so this tap also shows that the
  // unlock button has given way.
  tapPlay();
  EXPECT_EQ(state(), "vehiclesfade");
}

// Apollo 2 is bought first, while the Apollo achievement is still at 0. In the other order a wrong
// award for Apollo 2 would be hidden by the right one. The coins and gems are set once and have to
// cover both purchases.
TEST_F(SelectionScreen, ApolloCompletesItsAchievementAndApollo2None) {
  startAtMenu();
  state::savedgame().set("totalCoins", 2000);
  state::savedgame().set("continues", 30);
  showCraft(7);  // "Apollo 2"
  tapUnlock();
  ASSERT_TRUE(owned(7));
  for (const char* key : {"ACH_UNLOCK_APOLLO", "ACH_UNLOCK_THE_SPIDER", "ACH_UNLOCK_THE_PONGO",
                          "ACH_UNLOCK_THE_TROJAN_HORSE", "ACH_UNLOCK_THE_LIMO"})
    EXPECT_EQ(achievement(key), 0.0) << key;
  showCraft(6);  // "Apollo"
  tapUnlock();
  ASSERT_TRUE(owned(6));
  EXPECT_EQ(achievement("ACH_UNLOCK_APOLLO"), 100.0);
}

// The screen and its craft are gone at once, while the state passes through resetingtomenu; the
// menu and its selectable heroes are back within half a second.
TEST_F(SelectionScreen, BackTakesItDownAndReturnsToTheMenu) {
  startAtMenu();
  showCraft(1);
  tapBack();
  EXPECT_EQ(state(), "resetingtomenu");
  frame::CMenuController& menu = *controller();
  EXPECT_FALSE(menu.vehicleSelection().selector());
  EXPECT_TRUE(menu.gadgets.empty());
  seconds(0.5);
  EXPECT_EQ(state(), "menu");
  EXPECT_FALSE(menu.heroFigures.selectableHeros.empty());
}

}  // namespace

// The crafts stand where a run puts them, on the course's ground (the soda crafts on their
// post); the showroom looks at that height, so every part of every craft shows between the
// title and the craft's name, on the tallest and the squarest portrait shapes.
struct ShowroomCase {
  int width, height;
};

class Showroom : public SelectionScreen, public ::testing::WithParamInterface<ShowroomCase> {};

TEST_P(Showroom, EveryCraftStandsBetweenTheTitleAndItsName) {
  startAtMenu({.width = GetParam().width, .height = GetParam().height});
  tap(0.0f, 400.0f);
  ASSERT_EQ(state(), "choose_vehicle");
  frame::CMenuController& menu = *controller();
  // The controller's camera is a scene object, and the projection belongs to its Camera component;
  // either may be missing, hence the null check before the loop.
  const engine::Camera* view = menu.camera ? menu.camera->get<engine::Camera>() : nullptr;
  ASSERT_NE(view, nullptr);
  // The title's limit hangs from the top edge, so it moves with the screen's shape: an edge at
  // -683 gives -373. The name's limit is a fixed y, the same on both shapes.
  const float titleBottom = static_cast<float>(frame::Screen.min.y) + 250.0f + 60.0f;
  const float nameTop = 250.0f;
  for (int index = 1; index <= 14; ++index) {
    showCraft(index);
    for (const std::unique_ptr<entities::CGadget>& part : menu.gadgets) {
      const engine::SceneObject& object = *part->so;
      // Compares the position of each part's object, not its outline, in GUI coordinates, where a
      // larger y is lower on the screen.
      const engine::Vec2 at = view->worldToGui(object.worldPosition());
      EXPECT_GT(at.y, titleBottom) << "craft " << index << ": " << object.name() << " under the title";
      EXPECT_LT(at.y, nameTop) << "craft " << index << ": " << object.name() << " above the name";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Showroom, ::testing::Values(ShowroomCase{480, 1040}, ShowroomCase{768, 1024}),
                         [](const ::testing::TestParamInfo<ShowroomCase>& info) {
                           // Names the runs 480x1040 and 768x1024. GoogleTest accepts only
                           // letters, digits and underscores here, so the joining x must not
                           // become a dash or a space.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
