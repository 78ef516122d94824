// The controller's states and the names the game state keeps them under: scripts and dumps see
// the names, the game the typed states, and one table joins the two.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frame/table.h"
#include "state/gamestate.h"

namespace {

using state::GameState;

TEST(GameStates, EachStateIsKeptUnderItsOwnNameAndReadsBack) {
  std::set<std::string> names;
  for (int i = 0; i <= static_cast<int>(GameState::suggestBuy); ++i) {
    const auto s = static_cast<GameState>(i);
    const std::string text = state::name(s);
    SCOPED_TRACE(text);
    EXPECT_TRUE(names.insert(text).second) << "two states share a name";
    EXPECT_EQ(state::parseGameState(text), s);
    state::setState(s);
    EXPECT_EQ(state::gamestate().get("state").text(), text);
    EXPECT_EQ(state::currentState(), s);
  }
}

TEST(GameStates, TheNamesAreTheOnesScriptsAndSavedLogsUse) {
  // Spelled as the game always has, the missing "t" of "resetingtomenu" too.
  EXPECT_STREQ(state::name(GameState::none), "");
  EXPECT_STREQ(state::name(GameState::chooseVehicle), "choose_vehicle");
  EXPECT_STREQ(state::name(GameState::tobbinTouched), "tobbintouched");
  EXPECT_STREQ(state::name(GameState::resettingToMenu), "resetingtomenu");
  EXPECT_STREQ(state::name(GameState::suggestBuy), "suggestbuy");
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
