// The hero row on the booted menu: which arrow stands on which side, the figures' rest places
// after slides (also reversed mid-slide), a locked Doviro standing still, and her tap.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "components/mainmenuscreen.h"
#include "frame/GUIButton.h"
#include "heroes_fixture.h"

namespace {

using heroes_test::HeroesGame;
using heroes_test::kDoviroBody;
using heroes_test::kLeftArrow;
using heroes_test::kRightArrow;

// Drives the hero row on the booted menu through taps and through bringHeroToFocus, then reads
// back the saved selection, the figures' positions and the selector's state. A change of hero is
// saved at once, while the figures slide to their places over the following frames, so tests wait
// before they look at positions. This helper makes a lock list in the order the game reads it,
// Tobbin first. Changing the list does not touch figures that already stand: setupGame has to
// build them anew.
frame::TablePtr locks(bool tobbin, bool doviro) {
  frame::TablePtr list = frame::newTable();
  list->append(tobbin);
  list->append(doviro);
  return list;
}

// The layout follows from the selection, lock and time handed in, so the cases need no change to
// the saved game. Doviro's body takes a tap only when she is both selected and locked.
TEST_F(HeroesGame, EachSelectionShowsOnlyTheArrowTowardsTheOtherHero) {
  boot();
  frame::CMenuController& c = *controller();
  const struct {
    int selected;
    bool doviroLocked;
    bool left, right, lockTap;
  } cases[] = {
      {1, true, false, true, false},
      {1, false, false, true, false},
      {2, true, true, false, true},
      {2, false, true, false, false},
  };
  for (const auto& k : cases) {
    // t = 0: no wobble, so the two arrows mirror each other about the middle.
    const auto row = c.mainMenu().heroRowLayout(k.selected, k.doviroLocked, 0.0);
    EXPECT_EQ(row.left.has_value(), k.left) << k.selected << k.doviroLocked;
    EXPECT_EQ(row.right.has_value(), k.right) << k.selected << k.doviroLocked;
    EXPECT_EQ(row.lockedDoviro.has_value(), k.lockTap) << k.selected << k.doviroLocked;
  }
  const auto tobbin = c.mainMenu().heroRowLayout(1, true, 0.0);
  const auto doviro = c.mainMenu().heroRowLayout(2, true, 0.0);
  // Mirroring swaps the edges: the left picture begins where the right edge of the right picture
  // falls after its sign is turned.
  EXPECT_FLOAT_EQ(doviro.left->picture.x, -(tobbin.right->picture.x + tobbin.right->picture.width));
  EXPECT_FLOAT_EQ(doviro.left->picture.y, tobbin.right->picture.y);
  // The arrows breathe: a quarter period later they stand 2 units further in.
  EXPECT_NEAR(c.mainMenu().heroRowLayout(1, true, 1.0 / 6.0).right->picture.x, tobbin.right->picture.x - 2.0f, 1e-4);
}

// The menu starts with Tobbin selected. The rest after each tap also gives the slide time to
// finish before the next arrow is tried.
TEST_F(HeroesGame, TappingWhereNoArrowStandsChangesNothing) {
  boot();
  tapThenRest(kLeftArrow);  // Tobbin is selected: there is no left arrow
  EXPECT_EQ(selectedHero(), 1);
  tapThenRest(kRightArrow);
  EXPECT_EQ(selectedHero(), 2);
  tapThenRest(kRightArrow);  // now there is none on the right
  EXPECT_EQ(selectedHero(), 2);
  tapThenRest(kLeftArrow);
  EXPECT_EQ(selectedHero(), 1);
}

// Each step asks for a hero, then lets time pass before the next.
struct Step {
  int hero;
  double then;  // seconds
};

// A slide reversed halfway starts from wherever the figures are at that moment. An error there
// would add up over the reversals, so both the middle place and the distance of 1600 are checked
// at the end.
TEST_F(HeroesGame, FiguresComeToRestSixteenHundredApartWithTheSelectedHeroInTheMiddle) {
  boot();
  const struct {
    const char* what;
    std::vector<Step> steps;
    int selected;
  } cases[] = {
      {"one slide", {{2, 0.5}}, 2},
      {"there and back", {{2, 0.5}, {1, 0.5}}, 1},
      {"reversed mid-slide", {{2, 0.1}, {1, 0.5}}, 1},
      {"reversed twice mid-slide", {{2, 0.05}, {1, 0.1}, {2, 0.5}}, 2},
      {"the same hero again mid-slide", {{2, 0.1}, {2, 0.5}}, 2},
  };
  for (const auto& k : cases) {
    // Brings each case to the same start, Tobbin in the middle, whatever the case before left
    // behind.
    controller()->bringHeroToFocus(1);
    seconds(0.5);
    for (const Step& step : k.steps) {
      controller()->bringHeroToFocus(step.hero);
      seconds(step.then);
    }
    EXPECT_EQ(selectedHero(), k.selected) << k.what;
    EXPECT_NEAR(figureX(static_cast<std::size_t>(k.selected) - 1), 0.0f, 1e-3) << k.what;
    EXPECT_NEAR(figureX(1) - figureX(0), 1600.0f, 1e-3) << k.what;
    EXPECT_EQ(controller()->mainMenu().heroSelector(), "") << k.what;
  }
}

// The selector reads "transition" from the request until the next frame. During that time another
// request leaves the selection at 2; once the selector is empty again, requests are taken even
// while the figures still slide.
TEST_F(HeroesGame, ASecondChangeInTheSameFrameWaitsForTheFirstToStart) {
  boot();
  controller()->bringHeroToFocus(2);
  EXPECT_EQ(controller()->mainMenu().heroSelector(), "transition");
  controller()->bringHeroToFocus(1);
  EXPECT_EQ(selectedHero(), 2);
  frames(1);
  EXPECT_EQ(controller()->mainMenu().heroSelector(), "");
}

TEST_F(HeroesGame, ALockedDoviroStandsStillWithPadlockAndBadgeAndHerTapOpensTheOffer) {
  boot();
  tapThenRest(kRightArrow);
  frame::CMenuController& c = *controller();
  // Keeps hold of the object, so that it can still be asked whether it is destroyed after the tap
  // has emptied the list.
  const engine::ObjectPtr doviro = c.heroFigures.selectableHeros.at(1);
  EXPECT_NE(doviro->findPath("lock"), nullptr);
  EXPECT_NE(doviro->findPath("button"), nullptr);
  EXPECT_EQ(c.heroFigures.tobbinHead->name(), "tobbinHead") << "Tobbin's head stays the live one";
  engine::SceneObject* head = doviro->findPath("doviroHead");
  ASSERT_NE(head, nullptr);
  const engine::Vec3 before = head->position();
  // A live head bobs and would have moved in half a second; hers must stand exactly where it was.
  seconds(0.5);
  EXPECT_EQ(head->position().x, before.x);
  EXPECT_EQ(head->position().y, before.y);

  tap(kDoviroBody);
  EXPECT_EQ(state(), "unlockdoviro");
  // Opening the offer takes the figures down and leaves the menu's buttons both inactive and
  // invisible.
  EXPECT_TRUE(c.heroFigures.selectableHeros.empty());
  EXPECT_TRUE(c.heroFigures.remove);
  EXPECT_TRUE(doviro->destroyed());
  for (frame::CGUIButton* button : frame::getButtons()) {
    EXPECT_FALSE(button->active);
    EXPECT_EQ(button->alpha, 0.0f);
  }
}

TEST_F(HeroesGame, AnUnlockedDoviroComesAliveAndHerTapOpensNothing) {
  boot();
  state::savedgame().set("heroLocked", locks(false, false));
  // The figures made at boot still wear the padlock, so they are rebuilt with the new list. The
  // frame after it lets the change take effect before the tap.
  controller()->setupGame();
  frames(1);
  tapThenRest(kRightArrow);
  frame::CMenuController& c = *controller();
  const engine::ObjectPtr doviro = c.heroFigures.selectableHeros.at(1);
  EXPECT_EQ(doviro->findPath("lock"), nullptr);
  EXPECT_EQ(doviro->findPath("button"), nullptr);
  ASSERT_TRUE(c.heroFigures.tobbinHead);
  // The slide has handed the live head over from Tobbin to Doviro.
  EXPECT_EQ(c.heroFigures.tobbinHead->name(), "doviroHead");
  EXPECT_EQ(c.heroFigures.tobbinHead->parent(), doviro.get());
  tap(kDoviroBody);
  EXPECT_EQ(state(), "menu");
}

// A locked Doviro in the middle does not block the way back: the tap on the left arrow moves the
// row and does not open the offer.
TEST_F(HeroesGame, TheArrowsStillSlideBackFromALockedDoviro) {
  boot();
  tapThenRest(kRightArrow);
  tapThenRest(kLeftArrow);
  EXPECT_EQ(selectedHero(), 1);
  EXPECT_EQ(state(), "menu");
  EXPECT_NEAR(figureX(0), 0.0f, 1e-3);
}

// Without figures a request must leave both the saved selection and the selector as they were, or
// the selector could stay in "transition" with nothing to slide. The arrow is held to the same
// rule.
TEST_F(HeroesGame, NoFiguresNoSelection) {
  boot();
  controller()->heroFigures.destroyFigures();
  controller()->bringHeroToFocus(2);
  EXPECT_EQ(selectedHero(), 1);
  EXPECT_EQ(controller()->mainMenu().heroSelector(), "");
  tapThenRest(kRightArrow);
  EXPECT_EQ(selectedHero(), 1);
}

}  // namespace
