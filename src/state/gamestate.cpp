#include "state/gamestate.h"

#include <array>
#include <utility>
#include <vector>

#include "frame/util.h"
#include "platform/Log.h"

namespace state {

namespace {

constexpr std::array<std::pair<GameState, const char*>, 17> kNames{{
    {GameState::none, ""},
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
    {GameState::gallery, "gallery"},
    {GameState::suggestBuy, "suggestbuy"},
}};

}  // namespace

frame::CTrackedTable& gamestate() {
  static frame::CTrackedTable record;
  return record;
}

const char* name(GameState state) {
  for (const auto& [s, text] : kNames)
    if (s == state) return text;
  return "";
}

std::optional<GameState> parseGameState(std::string_view text) {
  for (const auto& [s, known] : kNames)
    if (text == known) return s;
  return std::nullopt;
}

GameState currentState() {
  const std::string text = gamestate().get("state").text();
  if (const std::optional<GameState> s = parseGameState(text)) return *s;
  static std::string lastUnknown;
  if (text != lastUnknown) {
    lastUnknown = text;
    platform::log("Unknown game state", text);
  }
  return GameState::none;
}

void setState(GameState state) { gamestate().set("state", name(state)); }

void pushState(GameState next) {
  frame::Stack(gamestate().table("states")).push(gamestate().get("state"));
  setState(next);
}

void popState() {
  const std::vector<frame::Value> popped = frame::Stack(gamestate().table("states")).pop();
  gamestate().set("state", popped.empty() ? frame::Value() : popped.front());
}

}  // namespace state
