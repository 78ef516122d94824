// Who flies a run: Doviro only when she is selected and bought, Tobbin otherwise.

#include <gtest/gtest.h>

#include "heroes_fixture.h"

namespace {

using heroes_test::HeroesGame;

// Checks the rule in liveHero and then a real start from the booted game, which must agree: hero 2
// flies only when selected and unlocked, and the other cases fly hero 1.
TEST_F(HeroesGame, ALockedDoviroSelectedStillSendsTobbinFlying) {
  const struct {
    int selected;
    bool doviroLocked;
    int flies;
  } cases[] = {{1, true, 1}, {1, false, 1}, {2, true, 1}, {2, false, 2}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "selected " << k.selected << " locked " << k.doviroLocked);
    EXPECT_EQ(entities::liveHero(k.selected, k.doviroLocked), k.flies);
    boot();
    frame::TablePtr locks = frame::newTable();
    locks->append(false);
    locks->append(k.doviroLocked);
    state::savedgame().set("heroLocked", locks);
    state::savedgame().set("selectedHero", k.selected);
    state::setState(state::GameState::chooseVehicle);
    controller()->startGame(false);
    seconds(2.0);
    EXPECT_EQ(state(), "flight");
    EXPECT_EQ(controller()->currentGameHero, k.flies);
    // Ends this case's game so that the next boot starts afresh; the framework calls it once more
    // after the last case.
    TearDown();
  }
}

}  // namespace
