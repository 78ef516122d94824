/*
 * Gathers one JSON snapshot on request by reading the saved game, the engine's platform and the
 * advert and board screens, keeping no state of its own between calls.
 */
#include "services/servicesdump.h"

#include "engine/Engine.h"
#include "entities/craftcatalogue.h"
#include "services/adverts.h"
#include "services/boardscreen.h"
#include "services/houseadvert.h"
#include "services/leaderboard.h"
#include "state/savedgame.h"

namespace services {

nlohmann::json servicesDump() {
  using nlohmann::json;
  engine::Engine& engine = engine::Engine::instance();
  const frame::CTrackedTable& saved = state::savedgame();
  json pacing = json::object();
  if (const frame::TablePtr table = saved.getTable()) {
    for (const auto& [key, value] : table->entries()) {
      // Entries keyed by a number have no name to match, so they are passed over before the key is
      // read as text.
      if (key.isNumber()) continue;
      const std::string& name = key.text();
      // rfind from position 0 is a prefix test: "lastAdAt_x" matches, "my_lastAdAt_x" does not.
      if (name.rfind("lastAdAt_", 0) == 0 || name == "lastAdGlobal" || name == "minAdInterval")
        pacing[name] = value.number();
    }
  }
  // Set outside the table check, so pacing holds "now" even when the saved game has no table.
  pacing["now"] = engine.platform().secondsSince2000();
  json advert = json::object();
  advert["pacing"] = pacing;
  // Without a last advert the "last" key is absent, not null, unlike "dialog" below.
  if (const std::optional<AdvertShown>& last = lastAdvert())
    advert["last"] = {{"place", last->place}, {"time", last->time}, {"shown", last->shown}};
  // The craft is looked up in the catalogue only while the advert shows; otherwise "name" is empty
  // text.
  const HouseAdvert& house = houseAdvert();
  advert["house"] = {{"showing", house.showing()},
                     {"craft", house.craft()},
                     {"name", house.showing() ? entities::vehicleInfo(house.craft()).desc : ""},
                     {"closable", house.closable()},
                     {"muted", house.muted()}};

  json boards = json::object();
  for (const auto& [number, identifier] : leaderboardIds()) {
    const platform::Board b = engine.platform().gameService().board(identifier, BoardScreen::kRows);
    json best = json::array();
    for (const platform::ScoreRecord& r : b.best)
      best.push_back({{"score", r.score}, {"time", r.time}, {"craft", r.details.craft}, {"hero", r.details.hero}});
    // JSON object keys are text, so board 10 is stored as "10" and sorts before "2".
    boards[std::to_string(number)] = {
        {"identifier", identifier}, {"best", best}, {"submitted", b.submitted}, {"lastPlace", b.lastPlace}};
  }
  json board = {{"showing", boardScreen().showing()}, {"identifier", boardScreen().identifier()}, {"boards", boards}};

  // Stays null when no dialog waits, so the key is present either way.
  json dialog = nullptr;
  if (const auto pending = engine.platform().pendingDialog()) dialog = {{"title", pending->title}, {"buttons", pending->buttons}};
  return {{"advert", advert}, {"board", board}, {"dialog", dialog}, {"webPending", engine.platform().web().pending()}};
}

}  // namespace services
