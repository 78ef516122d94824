/*
 * Keeps achievement progress and leaderboards in memory and mirrors them as JSON texts in the
 * key-value store. The constructor fills the maps from the store; after that, reads are answered
 * from memory. A change rewrites the whole text it belongs to, progress under the key itself and
 * boards under a second key. Setting a text does not commit it: that is left to synchronize.
 * Stored data is checked piece by piece on loading, so one damaged entry costs only itself.
 */
#include "platform/LocalGameService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#include "platform/Log.h"

namespace platform {

LocalGameService::LocalGameService(KeyValueStore& store, std::string key, std::function<std::int64_t()> now)
    : store_(store), key_(std::move(key)), now_(std::move(now)) {
  // Boards are read first because the progress part below returns early when its text is missing
  // or damaged, and the boards must load even then.
  readBoards();
  const std::optional<std::string> text = store_.get(key_);
  if (!text) return;
  // With exceptions turned off, a text that is not JSON gives a discarded value, which is not an
  // object and so is caught by the next check.
  const nlohmann::json stored = nlohmann::json::parse(*text, nullptr, false);
  if (!stored.is_object()) {
    log("Game service: stored progress does not read, starting empty", key_);
    return;
  }
  for (const auto& [identifier, percent] : stored.items()) {
    if (percent.is_number()) {
      progress_[identifier] = percent.get<double>();
    } else {
      log("Game service: progress is not a number, left out", identifier);
    }
  }
}

void LocalGameService::describeAchievement(const std::string& identifier, const std::string& title) {
  titles_[identifier] = title;
}

std::optional<std::string> LocalGameService::updateAchievement(const std::string& identifier, double percent,
                                                               bool /*serviceBanner: the desktop has none*/) {
  // Progress only rises: after 50, a report of 30 or of 50 again changes nothing and writes
  // nothing. An unknown achievement counts as 0, so a first report of 0 is not stored either.
  if (percent > progress(identifier)) {
    progress_[identifier] = percent;
    write();
  }
  // The title is answered whether or not the progress rose, so a repeated report gets the same
  // text again.
  const auto title = titles_.find(identifier);
  if (title == titles_.end()) return std::nullopt;
  return title->second;
}

void LocalGameService::synchronize() { store_.commit(); }

double LocalGameService::progress(const std::string& identifier) const {
  const auto it = progress_.find(identifier);
  return it == progress_.end() ? 0.0 : it->second;
}

void LocalGameService::write() {
  nlohmann::json stored = nlohmann::json::object();
  for (const auto& [identifier, percent] : progress_) stored[identifier] = percent;
  store_.set(key_, stored.dump());
}

}  // namespace platform

namespace platform {

// An identifier not seen before creates its board here; boards need no registration.
void LocalGameService::submitScore(const std::string& identifier, double score, const ScoreDetails& details) {
  Board& b = boards_[identifier];
  const ScoreRecord record{score, now_ ? now_() : 0, details};
  // After every record with at least this score: equal scores keep the earlier first.
  const auto at = std::upper_bound(b.best.begin(), b.best.end(), score,
                                   [](double s, const ScoreRecord& r) { return s > r.score; });
  // Places count from 1. With 90, 80, 80, 70 on the board, a new 80 goes in at index 3, behind its
  // equals, and takes place 4.
  const int place = static_cast<int>(at - b.best.begin()) + 1;
  b.best.insert(at, record);
  // A full board holds one record too many after the insertion, so its lowest drops off; that is
  // the new one itself when its place is 101.
  if (b.best.size() > static_cast<std::size_t>(kBoardRecords)) b.best.resize(kBoardRecords);
  ++b.submitted;
  // Beyond the records kept, the place is below all of them; its exact rank is not known.
  b.lastPlace = place <= kBoardRecords ? place : b.submitted;
  writeBoards();
  log("Game service: score", identifier, score, "place", b.lastPlace);
}

Board LocalGameService::board(const std::string& identifier, int count) const {
  const auto it = boards_.find(identifier);
  if (it == boards_.end()) return {};
  Board b = it->second;
  // A negative count is treated as 0 and gives no records, while the submitted count and last
  // place are still answered. Only the copy is cut, never the stored board.
  if (b.best.size() > static_cast<std::size_t>(std::max(count, 0))) b.best.resize(static_cast<std::size_t>(std::max(count, 0)));
  return b;
}

// Runs from the constructor, before any score can be submitted. A board without a readable list of
// records is left out; within a board, a record without a numeric score is skipped, and other
// missing or mistyped fields keep their defaults.
void LocalGameService::readBoards() {
  const std::optional<std::string> text = store_.get(key_ + ".boards");
  if (!text) return;
  const nlohmann::json stored = nlohmann::json::parse(*text, nullptr, false);
  if (!stored.is_object()) {
    log("Game service: stored boards do not read, starting empty", key_ + ".boards");
    return;
  }
  // The member of an object when it is of the kind asked for.
  auto member = [](const nlohmann::json& object, const char* key, bool (nlohmann::json::*kind)() const noexcept)
      -> const nlohmann::json* {
    // A missing member and one of the wrong type both give null, so callers need one check. The
    // pointer refers into the parsed document and is valid only while that lives.
    const auto it = object.find(key);
    return it != object.end() && ((*it).*kind)() ? &*it : nullptr;
  };
  for (const auto& [identifier, entry] : stored.items()) {
    const nlohmann::json* records = entry.is_object() ? member(entry, "best", &nlohmann::json::is_array) : nullptr;
    if (!records) {
      log("Game service: a stored board does not read, left out", identifier);
      continue;
    }
    Board b;
    for (const nlohmann::json& r : *records) {
      const nlohmann::json* score = r.is_object() ? member(r, "score", &nlohmann::json::is_number) : nullptr;
      if (!score) continue;
      ScoreRecord record;
      record.score = score->get<double>();
      if (const nlohmann::json* time = member(r, "time", &nlohmann::json::is_number_integer))
        record.time = time->get<std::int64_t>();
      if (const nlohmann::json* craft = member(r, "craft", &nlohmann::json::is_string))
        record.details.craft = craft->get<std::string>();
      if (const nlohmann::json* hero = member(r, "hero", &nlohmann::json::is_string))
        record.details.hero = hero->get<std::string>();
      b.best.push_back(record);
    }
    // Best first, whatever the file says.
    std::stable_sort(b.best.begin(), b.best.end(),
                     [](const ScoreRecord& x, const ScoreRecord& y) { return x.score > y.score; });
    if (b.best.size() > static_cast<std::size_t>(kBoardRecords)) b.best.resize(kBoardRecords);
    const nlohmann::json* submitted = member(entry, "submitted", &nlohmann::json::is_number_integer);
    const nlohmann::json* last = member(entry, "lastPlace", &nlohmann::json::is_number_integer);
    // The count can't be lower than the records at hand: with 3 records, a stored count of 1
    // becomes 3. The upper limit keeps the value inside an int with room for later submissions.
    b.submitted = static_cast<int>(b.best.size());
    if (submitted) b.submitted = static_cast<int>(std::clamp<std::int64_t>(submitted->get<std::int64_t>(), b.submitted, 1 << 30));
    // Limited after the count is settled, because the count is its upper bound: with 3 submitted,
    // a stored place of 9 becomes 3.
    b.lastPlace = last ? static_cast<int>(std::clamp<std::int64_t>(last->get<std::int64_t>(), 0, b.submitted)) : 0;
    boards_[identifier] = std::move(b);
  }
}

// Member names here must match those readBoards looks up, or the values are dropped at the next
// start.
void LocalGameService::writeBoards() {
  nlohmann::json stored = nlohmann::json::object();
  for (const auto& [identifier, b] : boards_) {
    nlohmann::json best = nlohmann::json::array();
    for (const ScoreRecord& r : b.best)
      best.push_back({{"score", r.score}, {"time", r.time}, {"craft", r.details.craft}, {"hero", r.details.hero}});
    stored[identifier] = {{"best", best}, {"submitted", b.submitted}, {"lastPlace", b.lastPlace}};
  }
  store_.set(key_ + ".boards", stored.dump());
}

}  // namespace platform
