// The controller's states and the names the game state keeps them under: scripts and dumps see
// the names, the game the typed states, and one table joins the two.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frame/table.h"
#include "frame/util.h"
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

// The state is kept between reads: every way the field or the record changes must still be seen.
TEST(GameStates, EveryWriteOfTheFieldOrTheRecordIsSeenByTheNextRead) {
  struct Case {
    const char* how;
    void (*write)();
    GameState expected;
  };
  const Case cases[] = {
      {"setState", [] { state::setState(GameState::paused); }, GameState::paused},
      {"the field written as a text", [] { state::gamestate().set("state", "gallery"); }, GameState::gallery},
      {"the field removed", [] { state::gamestate().set("state", frame::Value()); }, GameState::none},
      {"a table merged in",
       [] {
         frame::Table source;
         source.set("state", "options");
         frame::mergeTable(state::gamestate(), source);
       },
       GameState::options},
      {"the record replaced by an empty one", [] { state::gamestate() = frame::CTrackedTable(); }, GameState::none},
      {"the record replaced by one holding a state",
       [] {
         frame::TablePtr data = frame::newTable();
         data->set("state", "gameover");
         state::gamestate() = frame::track(data);
       },
       GameState::gameOver},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    state::setState(GameState::flight);
    ASSERT_EQ(state::currentState(), GameState::flight);
    c.write();
    EXPECT_EQ(state::currentState(), c.expected);
    // And a write after a replacement is seen too.
    state::gamestate().set("state", "menu");
    EXPECT_EQ(state::currentState(), GameState::menu);
  }
}

}  // namespace
