// The controller's states and the names the game state keeps them under: scripts and dumps see
// the names, the game the typed states, and one table joins the two.

#include <gtest/gtest.h>

#include <string>

#include "frame/tablevalue.h"
#include "state/gamestate.h"

namespace {

using state::GameState;

TEST(GameStates, EachStateIsKeptUnderTheNameScriptsUse) {
  const struct {
    GameState state;
    const char* name;
  } cases[] = {{GameState::none, ""},
               {GameState::menu, "menu"},
               {GameState::menuFade, "menufade"},
               {GameState::chooseVehicle, "choose_vehicle"},
               {GameState::vehiclesFade, "vehiclesfade"},
               {GameState::flight, "flight"},
               {GameState::tobbinTouched, "tobbintouched"},
               {GameState::gameOver, "gameover"},
               {GameState::paused, "paused"},
               {GameState::resettingToMenu, "resetingtomenu"},
               {GameState::options, "options"},
               {GameState::unlockDoviro, "unlockdoviro"},
               {GameState::message, "message"},
               {GameState::noCoins, "nocoins"},
               {GameState::noGems, "nogems"},
               {GameState::suggestBuy, "suggestbuy"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(state::name(c.state), c.name);
    EXPECT_EQ(state::parseGameState(c.name), c.state);
    state::setState(c.state);
    EXPECT_EQ(state::gamestate().get("state").text(), c.name);
    EXPECT_EQ(state::currentState(), c.state);
  }
}

TEST(GameStates, ANameThatIsNoStateReadsAsNone) {
  for (const char* text : {"Flight", "flight ", "pause", "nosuchscreen"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(state::parseGameState(text));
    state::gamestate().set("state", text);
    EXPECT_EQ(state::currentState(), GameState::none);
  }
  // Not set at all, or not text, is no state either.
  state::gamestate().set("state", frame::Value());
  EXPECT_EQ(state::currentState(), GameState::none);
  state::gamestate().set("state", frame::Value(3));
  EXPECT_EQ(state::currentState(), GameState::none);
}

}  // namespace
