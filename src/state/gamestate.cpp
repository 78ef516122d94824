#include "state/gamestate.h"

#include <array>
#include <memory>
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

namespace {

// The state as the record's "state" field last read, worked out again only after a write of the
// field: the controller's passes ask for it several times a frame. The write callback holds a
// copy of the token; a record replaced (start-up does, tests do) drops its callbacks and so
// the copy, and the next read watches the new record.
struct KeptState {
  GameState state = GameState::none;
  bool stale = true;
  std::shared_ptr<char> token;
};

KeptState& kept() {
  static KeptState k;
  return k;
}

GameState parseField(const frame::Value& field) {
  const std::string& text = field.text();
  if (const std::optional<GameState> s = parseGameState(text)) return *s;
  static std::string lastUnknown;
  if (text != lastUnknown) {
    lastUnknown = text;
    platform::log("Unknown game state", text);
  }
  return GameState::none;
}

}  // namespace

GameState currentState() {
  KeptState& k = kept();
  if (!k.token || k.token.use_count() < 2) {
    k.token = std::make_shared<char>();
    gamestate().onUpdate("state", [token = k.token](const frame::Value&) { kept().stale = true; });
    k.stale = true;
  }
  if (k.stale) {
    k.state = parseField(gamestate().get("state"));
    k.stale = false;
  }
  return k.state;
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
