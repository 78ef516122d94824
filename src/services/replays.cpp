/*
 * Records runs as they are flown and keeps the folder of recordings. runBegins notes the starting
 * state in pending_, start moves it to recording_ and sets the service as the engine's frame tap,
 * frameBegun and eventDelivered then fill in frames, and stop adds the closing hash, writes the
 * file and trims the folder. During playback the first two do nothing and stop only passes the
 * score on. The gallery reads each recording's summary once and remembers it by path. The video
 * export at the end hands its work to a second process.
 */
#include "services/replays.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <sstream>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "frame/tabletext.h"
#include "platform/Log.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace services {

using engine::Engine;

namespace {

// newName ends names with this, gallery passes over files without it, and startVideoExport
// replaces it.
constexpr const char* kSuffix = ".replay";

// Mixes bytes one after another into 64 bits, wrapping on overflow, so the result depends on the
// order in which values are fed in.
class Fnv {
 public:
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;
  }
  template <typename T>
  void value(T v) {
    // Hashes the value as it lies in memory, so T must have no padding bytes; 0.0 and -0.0 count
    // as different.
    bytes(&v, sizeof v);
  }
  // The length keeps neighbouring texts apart: "ab" then "c" would otherwise feed in the same
  // bytes as "a" then "bc".
  void text(const std::string& s) {
    bytes(s.data(), s.size());
    value(s.size());
  }
  std::uint64_t digest() const { return h_; }

 private:
  std::uint64_t h_ = 1469598103934665603ull;
};

std::string hex(std::uint64_t v) {
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

}  // namespace

// Boils down the state that must agree between a run and its playback. Adding, dropping or
// reordering a value here changes the result, and the checkpoints in recordings already written
// would no longer match.
std::uint64_t worldHash() {
  Engine& engine = Engine::instance();
  Fnv h;
  h.value(engine.worldTime());
  // A copy of the random source tells where it stands by its next number.
  std::mt19937_64 random = engine.random();
  // Drawn from the copy: a draw from the engine's own source would move it on and change the run
  // being recorded.
  h.value(random());
  engine.scene().forEachObject([&h](engine::SceneObject& o) {
    const auto* body = o.get<engine::RigidBody>();
    // Objects without a body in the physics world are left out, so a difference in them alone does
    // not show.
    if (!body || !body->inWorld()) return;
    h.text(o.name());
    const engine::Vec2 p = body->position(), v = body->velocity();
    h.value(p.x);
    h.value(p.y);
    h.value(body->angle());
    h.value(v.x);
    h.value(v.y);
    h.value(body->angularVelocity());
  });
  const frame::CTrackedTable& game = state::gamestate();
  h.value(game.amount("score"));
  h.value(game.amount("gameCoins"));
  h.value(game.amount("maxDistance"));
  h.text(state::name(state::currentState()));
  return h.digest();
}

bool deviceRecords(const std::string& deviceKind) { return deviceKind == "iPhone" || deviceKind == "iPad"; }

// Asked when a run begins, not during it: turning replays off does not end a recording under way.
bool replaysOn() {
  return deviceRecords(Engine::instance().platform().deviceKind()) && state::savedgame().isZero("disableReplays");
}

// Built at the first call and kept until the program ends, which the engine needs, since it holds
// the service's address as its frame tap.
ReplayService& replays() {
  static ReplayService service;
  return service;
}

// Takes down the state a playback has to start from, so it must run before the run draws random
// numbers or moves the world. An earlier pending run is dropped first, even when this one is not
// recorded, so that start cannot pick up old state.
void ReplayService::runBegins(const RunStart& start) {
  pending_.reset();
  if (playingBack() || !replaysOn()) return;
  Engine& engine = Engine::instance();
  platform::Platform& platform = engine.platform();
  Recording r;
  r.build = platform.buildIdentity();
  r.date = platform.wallTimestamp().seconds;
  std::ostringstream random;
  // Streaming the source out gives the text form that readRecording checks.
  random << engine.random();
  r.random = random.str();
  r.device = platform.deviceKind();
  r.screenWidth = platform.screenWidth();
  r.screenHeight = platform.screenHeight();
  r.craft = start.craft;
  r.vehicleId = start.vehicleId;
  r.vehicleText = start.vehicleText;
  r.hero = start.hero;
  r.clock = engine.clock();
  r.fixedStep = engine.fixedStep();
  r.input = engine.input().state();
  // Turned into text at once, so later changes to the saved game do not reach the recording.
  r.savedGame = frame::tableToString(frame::Value(state::savedgame().getTable()));
  pending_ = std::move(r);
}

void ReplayService::start() {
  if (playingBack() || !pending_) return;
  recording_ = std::move(pending_);
  // Moving from an optional leaves it engaged with an emptied value; without the reset a second
  // start would record that.
  pending_.reset();
  paused_ = false;
  Engine::instance().setFrameTap(this);
}

// Frames still arrive during a pause and are kept, but marked; stop leaves their time out of the
// flight.
void ReplayService::pause() {
  if (recording_) paused_ = true;
}

void ReplayService::resume() { paused_ = false; }

void ReplayService::frameBegun(double seconds) {
  if (!recording_) return;
  // The same limit readRecording applies, so no file is written that could not be read. The whole
  // recording is dropped, and the later stop finds nothing to write.
  if (static_cast<std::int64_t>(recording_->frames.size()) >= mostRecordedFrames) {
    platform::log("Run too long to record");
    Engine::instance().setFrameTap(nullptr);
    recording_.reset();
    return;
  }
  ReplayFrame frame;
  frame.seconds = seconds;
  frame.paused = paused_;
  // The size before the new frame is its index, so frame 0 has a checkpoint, then each frame at a
  // multiple of checkEvery_, paused ones counted too. The hash is taken before the frame's events
  // are added.
  if (recording_->frames.size() % static_cast<std::size_t>(checkEvery_) == 0) frame.check = worldHash();
  recording_->frames.push_back(std::move(frame));
}

// An event belongs to the frame begun last; one that comes before the first frame has nowhere to
// go and is dropped.
void ReplayService::eventDelivered(const platform::Event& event) {
  if (!recording_ || recording_->frames.empty() || event.kind == platform::Event::Kind::Quit) return;
  platform::Event e = event;
  if (e.kind == platform::Event::Kind::Resized) {
    // The size it changed to travels with it: playback shows the run on the same screen.
    const platform::Platform& platform = Engine::instance().platform();
    e.x = static_cast<float>(platform.screenWidth());
    e.y = static_cast<float>(platform.screenHeight());
  }
  recording_->frames.back().events.push_back(std::move(e));
}

// In playback the score goes to the callback and nothing is written. Without a recording this does
// nothing, so a second stop is harmless.
void ReplayService::stop(int score) {
  if (playbackStop_) {
    playbackStop_(score);
    return;
  }
  if (!recording_) return;
  Engine& engine = Engine::instance();
  // Only the service's own tap is taken off; another one set in the meantime stays.
  if (engine.frameTap() == this) engine.setFrameTap(nullptr);
  Recording r = std::move(*recording_);
  recording_.reset();
  paused_ = false;
  r.score = score;
  r.hash = worldHash();
  // Of 600 frames of 1/60 s with 120 of them paused, 480 count, which makes 8 seconds.
  for (const ReplayFrame& f : r.frames)
    if (!f.paused) r.flightSeconds += f.seconds;
  platform::Folder& folder = engine.platform().replayFolder();
  const std::string name = newName();
  // A recording lost to a crash of the machine costs the player nothing they cannot fly again:
  // the disk is not waited for.
  const std::string text = writeRecording(r);
  if (!folder.write(name, text, platform::WriteSafety::losable)) {
    platform::log("Run not recorded", name);
    return;
  }
  // Summarised from the text in hand, which spares the gallery a read. It is stored only if the
  // remembered summaries belong to this folder.
  if (std::optional<RecordingSummary> summary = summarise(text); summary && &folder == summariesOf_)
    summaries_[folder.hostPath(name)] = *summary;
  last_ = name;
  platform::log("Run recorded", folder.hostPath(name), "score", score, "hash", hex(r.hash));
  // Comes after the write, so the new run is counted among the recent ones.
  trim();
}

// The time is UTC, so a change of time zone does not upset the order of the names, on which the
// gallery's order rests.
std::string ReplayService::newName() const {
  platform::Platform& platform = Engine::instance().platform();
  const std::time_t now = static_cast<std::time_t>(platform.wallTimestamp().seconds);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::vector<std::string> names = platform.replayFolder().names();
  const std::set<std::string> taken(names.begin(), names.end());
  // Runs of one second (tests, the bot) get a count after the time.
  for (int n = 0;; ++n) {
    char name[64];
    // With 000 and 001 taken for the same second, the result is 002.
    std::snprintf(name, sizeof name, "run-%s-%03d%s", stamp, n, kSuffix);
    if (!taken.count(name)) return name;
  }
}

// Though const, it renews the remembered summaries: known is filled with the files found now and
// then replaces the old map. A file whose path is already known is not read again.
std::vector<GalleryEntry> ReplayService::gallery() const {
  platform::Folder& folder = Engine::instance().platform().replayFolder();
  std::vector<GalleryEntry> out;
  std::map<std::string, RecordingSummary> known;
  // Another folder than last time makes the remembered summaries worthless.
  if (&folder != summariesOf_) summaries_.clear();
  summariesOf_ = &folder;
  // The final reversal gives newest first only if names() comes in ascending order.
  for (const std::string& name : folder.names()) {
    if (!name.ends_with(kSuffix)) continue;
    const std::string path = folder.hostPath(name);
    std::optional<RecordingSummary> summary;
    if (auto it = summaries_.find(path); it != summaries_.end()) {
      summary = it->second;
    } else {
      const std::optional<std::string> text = folder.read(name);
      summary = text ? summarise(*text) : std::nullopt;
    }
    // A file that does not read is left out but not deleted, and since it is not remembered it is
    // tried again next time.
    if (!summary) {
      platform::log("Recording does not read", name);
      continue;
    }
    known.emplace(path, *summary);
    out.push_back({name, *summary});
  }
  // Files gone from the folder are forgotten.
  summaries_ = std::move(known);
  // Names carry the time: the newest last by name, first in the list.
  std::reverse(out.begin(), out.end());
  return out;
}

// The last run's name and the summary are forgotten even if the folder then fails to delete the
// file; the answer is the folder's.
bool ReplayService::remove(const std::string& name) {
  if (last_ == name) last_.reset();
  platform::Folder& folder = Engine::instance().platform().replayFolder();
  summaries_.erase(folder.hostPath(name));
  return folder.remove(name);
}

// Keeps the newest runs and the best ones, and removes the rest. If 2 recent and 1 best were kept,
// scores 5, 1, 9, 3 from newest to oldest would keep 5, 1 and 9 and lose 3. Files the gallery
// leaves out are not touched.
void ReplayService::trim() {
  std::vector<GalleryEntry> all = gallery();
  std::set<std::string> keep;
  for (std::size_t i = 0; i < all.size() && i < static_cast<std::size_t>(keptRecentRuns); ++i) keep.insert(all[i].name);
  std::vector<GalleryEntry> best = all;
  // The best by score; of equal scores the newer.
  std::stable_sort(best.begin(), best.end(),
                   [](const GalleryEntry& a, const GalleryEntry& b) { return a.summary.score > b.summary.score; });
  for (std::size_t i = 0; i < best.size() && i < static_cast<std::size_t>(keptBestRuns); ++i) keep.insert(best[i].name);
  for (const GalleryEntry& entry : all)
    if (!keep.count(entry.name)) remove(entry.name);
}

// frames is 0 when nothing is being recorded, and last is null until a run has been written or
// after that run is removed.
nlohmann::json ReplayService::dumpJson() const {
  nlohmann::json j = {{"on", replaysOn()},
                      {"recording", recording()},
                      {"paused", paused_},
                      {"playingBack", playingBack()},
                      {"frames", recording_ ? recording_->frames.size() : 0}};
  j["last"] = last_ ? nlohmann::json(*last_) : nlohmann::json();
  return j;
}

}  // namespace services

#include "platform/VideoEncoder.h"

namespace services {

// Returns a message for the player at once, while the work goes on in another process; how that
// ends is not reported here. The video's name swaps the suffix, "a.replay" to "a.webm", and a name
// without it just gets ".webm" added.
std::string startVideoExport(const std::string& file) {
  if (!platform::programAvailable("ffmpeg")) return "Video needs ffmpeg, which is not installed";
  std::string out = file;
  if (out.ends_with(kSuffix)) out.resize(out.size() - std::strlen(kSuffix));
  out += ".webm";
  // Starts this same program again without a window to render the recording.
  if (!platform::startBackground({platform::ownProgram(), "--headless", "--render-replay", file, "--out", out}))
    return "The video could not be started";
  return "Writing the video beside the replays";
}

}  // namespace services
