/*
 * Runs a recording through the live game by standing in as the engine's frame source. play()
 * checks the recording, sets the player's state aside and starts prepare() as a task, which clears
 * the world, restores the recorded start and begins the run. From then on framesNow() decides how
 * many frames a turn of the loop gets and nextFrame() hands them out, moving next_ forward.
 * frameBegun(), runStopped() and platformEvent() can end the playback, but they only set the phase
 * to Ending; the next framesNow() calls finish(), which puts the borrowed state back.
 */
#include "components/replayplayer.h"

#include <cinttypes>
#include <cstdio>

#include "frame/GUIButton.h"
#include "components/menucontroller.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/sound/SoundEnvironment.h"
#include "entities/craftcatalogue.h"
#include "entities/vehiclefile.h"
#include "frame/mthread.h"
#include "frame/tabletext.h"
#include "frame/util.h"
#include "platform/Log.h"
#include "services/replays.h"
#include "state/cloud.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace frame {

using engine::Engine;

namespace {

// Long enough for the world taken down to leave the scene before the run begins again.
constexpr double kSettleSeconds = 0.2;
// How long a window may take to come to the recorded size.
constexpr double kResizeSeconds = 2.0;
// At most so many frames in one turn of the loop: passing over a pause, or catching up.
constexpr int kMostPausedFrames = 1200;
// Multiplied by the speed: at most 8 flight frames in a turn at 1x and 32 at 4x.
constexpr int kMostFramesPerSpeed = 8;

std::string hex(std::uint64_t v) {
  char text[20];
  std::snprintf(text, sizeof text, "%016" PRIx64, v);
  return text;
}

}  // namespace

// The player lives until the program exits, so the callbacks and the task that capture its this
// pointer do not outlive it.
ReplayPlayer& replayPlayer() {
  static ReplayPlayer player;
  return player;
}

// Gives the first reason found, with the plain comparisons made before the two texts are parsed.
// The screen size is left to prepare(), which can still resize the window to fit.
std::string ReplayPlayer::refusal(const services::Recording& r) {
  platform::Platform& platform = Engine::instance().platform();
  if (r.build != platform.buildIdentity())
    return "This replay was recorded by another build of the game (" + r.build + "), which flies differently.";
  if (r.device != platform.deviceKind()) return "This replay was recorded on an " + r.device + ".";
  if (!entities::isVehicleIndex(r.craft)) return "This replay's craft is not one of the game's.";
  try {
    const nlohmann::json document = entities::readVehicleFile(r.vehicleText);
    if (!document.is_array() || document.empty()) return "This replay's vehicle file holds no craft.";
  } catch (const std::exception&) {
    return "This replay's vehicle file does not read.";
  }
  const TableReadResult saved = stringToTable(r.savedGame);
  if (!saved.ok() || !saved.value.table()) return "This replay's saved game does not read.";
  return {};
}

bool ReplayPlayer::play(services::Recording recording, const std::string& name, state::GameState returnState,
                        bool interactive) {
  result_ = Result{};
  result_.name = name;
  std::string problem = active() ? "A replay is playing already." : refusal(recording);
  if (problem.empty() && !globalMenuController) problem = "The game is not ready to play a replay.";
  if (!problem.empty()) {
    result_.problem = problem;
    platform::log("Replay refused", name, problem);
    // The callback runs inside play() here, before the caller sees false.
    if (onEnd_) onEnd_(result_);
    return false;
  }
  Engine& engine = Engine::instance();
  recording_ = std::move(recording);
  returnState_ = returnState;
  interactive_ = interactive;
  next_ = 0;
  paused_ = false;
  speed_ = 1;
  owed_ = played_ = flightPlayed_ = 0.0;

  clockBefore_ = engine.clock();
  fixedStepBefore_ = engine.fixedStep();
  musicVolumeBefore_ = engine.sound().musicVolume();
  // The entries go into a table of their own; keeping the live table would only follow the
  // replayed run's changes to it.
  gameBefore_ = newTable();
  mergeTable(*gameBefore_, *state::gamestate().getTable());
  // Must be gathered before the replay's first task starts: finish() takes every task whose id is
  // not in this set for one of the replay's.
  tasksBefore_.clear();
  for (const ThreadPtr& task : mthread().registered()) tasksBefore_.insert(task->id());
  savedBefore_.emplace(std::move(state::savedgame()));
  // refusal() has already parsed this same text and found a table in it, so the result is used
  // without another test.
  state::savedgame() = track(stringToTable(recording_.savedGame).value.table());
  state::replayPlaying() = true;
  services::replays().setPlayback([this](int score) { runStopped(score); });

  phase_ = Phase::Preparing;
  platform::log("Replay", name, "frames", recording_.frames.size());
  // A task, because prepare() sleeps while the window resizes and the old world goes.
  mthread().run([this] { prepare(); }, "replay");
  return true;
}

void ReplayPlayer::prepare() {
  Engine& engine = Engine::instance();
  CMenuController* c = globalMenuController;
  if (!c) return fail("The game is not ready to play a replay.");
  // The world as a run finds it when its peep-hole has closed.
  c->cleanUp();
  c->shutdownVehicleSelection();
  for (CGUIButton* button : getButtons()) button->active = false;
  c->heroFigures.destroyFigures();
  state::setState(state::GameState::menuFade);
  c->peepHole().show({0.0f, 0.0f}, 0.0f, 1.0f);
  c->whiteFade().level = 0.0f;
  c->wrongWay = false;
  c->cameraShake().endAt(-1.0);
  engine.physics().setEnabled(true);
  engine.physics().setGravity({0.0f, 0.0f});

  platform::Platform& platform = engine.platform();
  const auto sizeRight = [&] {
    return platform.screenWidth() == recording_.screenWidth && platform.screenHeight() == recording_.screenHeight;
  };
  if (!sizeRight() && !platform.headless()) {
    // The run is shown on the screen it was flown on: its layout and its touches need it.
    platform.resizeWindow(recording_.screenWidth, recording_.screenHeight);
    // sleep() returns the time it took, so the wait ends after about two seconds or as soon as the
    // size is right. A headless platform skips the resize and fails below if its size differs.
    for (double waited = 0.0; waited < kResizeSeconds && !sizeRight();) waited += sleep(0.05);
  }
  if (!sizeRight())
    return fail("This replay was recorded on a " + std::to_string(recording_.screenWidth) + "x" +
                std::to_string(recording_.screenHeight) + " screen.");
  sleep(kSettleSeconds);
  // Other code ran during the sleeps, so the phase and the controller are tested again before c is
  // used.
  if (phase_ != Phase::Preparing || !globalMenuController) return;

  // The clock and input are set after the last sleep, so that no ordinary frame moves them on
  // before this task reaches beginRun().
  engine.setClock(recording_.clock);
  engine.setFixedStep(recording_.fixedStep);
  engine.input().restore(recording_.input);
  engine.gui().forgetClicks();
  engine.setFrameSource(this);
  engine.setFrameTap(this);
  // Set before the run begins, because runStopped(), frameBegun() and platformEvent() ignore what
  // reaches them in another phase.
  phase_ = Phase::Playing;
  std::weak_ptr<engine::SceneObject> self;
  if (c->object()) self = c->object()->shared();
  c->beginRun(self, &recording_);
}

// Only counts frames ahead of next_ and leaves next_ itself to nextFrame(). Finishing happens here
// because this call comes between frames, whereas the calls that ask for an end can come in the
// middle of one.
int ReplayPlayer::framesNow(double measuredSeconds) {
  if (phase_ == Phase::Ending) {
    finish();
    return 0;
  }
  if (phase_ != Phase::Playing) return 0;
  if (next_ >= recording_.frames.size()) {
    // The recording ran out before the run reached its end.
    if (result_.problem.empty()) result_.problem = "This replay ended before its run did.";
    finish();
    return 0;
  }
  if (!interactive_) return 1;
  if (paused_) return 0;
  // Real time is saved up and spent frame by frame. At 2x a turn of 1/60 s adds 1/30 s, enough for
  // two recorded frames of 1/60 s; a remainder too short for a frame waits for the next turn.
  owed_ += measuredSeconds * speed_;
  int frames = 0;
  int pausedFrames = 0;
  const int most = kMostFramesPerSpeed * speed_;
  for (std::size_t i = next_; i < recording_.frames.size(); ++i) {
    const services::ReplayFrame& f = recording_.frames[i];
    if (f.paused) {
      // The run's pauses pass in one go: the viewer sees the flight only.
      if (++pausedFrames > kMostPausedFrames) break;
      ++frames;
      continue;
    }
    // The tiny allowance keeps rounding from repeated subtraction from holding a due frame back
    // for a turn.
    if (owed_ + 1e-9 < f.seconds || frames - pausedFrames >= most) break;
    owed_ -= f.seconds;
    ++frames;
  }
  // For example, a one-second stall at 1x owes 60 frames of 1/60 s; 8 are played and the rest of
  // the time is dropped.
  if (frames - pausedFrames >= most) owed_ = 0.0;  // after a stall the replay goes on from here
  return frames;
}

double ReplayPlayer::nextFrame(std::vector<platform::Event>& events) {
  // Past the end a plain frame without events is given and next_ stays put, so framesNow() still
  // sees that the recording has run out.
  if (next_ >= recording_.frames.size()) return 1.0 / 60.0;
  const services::ReplayFrame& f = recording_.frames[next_++];
  events.insert(events.end(), f.events.begin(), f.events.end());
  // Two sums: played_ includes the pauses and moves the clock on in finish(), while flightPlayed_
  // leaves them out and drives the progress bar.
  played_ += f.seconds;
  if (!f.paused) flightPlayed_ += f.seconds;
  return f.seconds;
}

void ReplayPlayer::frameBegun(double) {
  if (phase_ != Phase::Playing || next_ == 0) return;
  // nextFrame() has already moved next_ on, so the frame now beginning is the one before it.
  const services::ReplayFrame& f = recording_.frames[next_ - 1];
  if (!f.check) return;
  const std::uint64_t now = services::worldHash();
  if (now == *f.check) return;
  platform::log("Replay desync", result_.name, "frame", next_ - 1, "hash", hex(now), "recorded", hex(*f.check));
  result_.problem = "This replay no longer flies as it was flown (frame " + std::to_string(next_ - 1) + ").";
  // The first mismatch ends the playback, and a later runStopped() is then ignored, so this
  // problem is the one reported.
  phase_ = Phase::Ending;
}

void ReplayPlayer::runStopped(int score) {
  if (phase_ != Phase::Playing) return;
  result_.finished = true;
  result_.score = score;
  result_.hash = services::worldHash();
  // Both must agree: an equal score with a different world hash does not count as a match.
  result_.matched = result_.problem.empty() && score == recording_.score && result_.hash == recording_.hash;
  platform::log("Replay", result_.name, "score", score, "hash", hex(result_.hash));
  if (!result_.matched && result_.problem.empty())
    result_.problem = "This replay did not end as its run did (score " + std::to_string(recording_.score) + ").";
  phase_ = Phase::Ending;
}

void ReplayPlayer::platformEvent(const platform::Event& event) {
  if (!interactive_ || phase_ != Phase::Playing) return;
  if (event.kind == platform::Event::Kind::FocusLost) {
    // Losing focus only pauses; the player has to resume.
    paused_ = true;
    return;
  }
  switch (overlay_.take(event)) {
    case ReplayOverlay::Action::Quit: phase_ = Phase::Ending; break;
    case ReplayOverlay::Action::TogglePause: paused_ = !paused_; break;
    case ReplayOverlay::Action::Speed1: speed_ = 1; break;
    case ReplayOverlay::Action::Speed2: speed_ = 2; break;
    case ReplayOverlay::Action::Speed4: speed_ = 4; break;
    case ReplayOverlay::Action::None: break;
  }
  // Time saved up before a pause or a change of speed is dropped, so it is not played out
  // afterwards under the new setting.
  if (event.kind == platform::Event::Kind::KeyDown || event.kind == platform::Event::Kind::Touch) owed_ = 0.0;
}

void ReplayPlayer::drawOverlay() {
  if (!interactive_ || phase_ != Phase::Playing) return;
  ReplayOverlay::View view;
  view.craft = entities::vehicleInfo(recording_.craft).desc;
  view.score = static_cast<int>(state::gamestate().amount("score"));
  // A recording without flight time shows a full bar instead of dividing by zero.
  view.progress = recording_.flightSeconds > 0.0 ? flightPlayed_ / recording_.flightSeconds : 1.0;
  view.paused = paused_;
  view.speed = speed_;
  overlay_.draw(view);
}

void ReplayPlayer::fail(const std::string& problem) {
  result_.problem = problem;
  platform::log("Replay refused", result_.name, problem);
  finish();
}

// Runs once for each playback, since the phase is Idle afterwards and a second call returns at
// once.
void ReplayPlayer::finish() {
  if (phase_ == Phase::Idle) return;
  Engine& engine = Engine::instance();
  if (engine.frameSource() == this) engine.setFrameSource(nullptr);
  if (engine.frameTap() == this) engine.setFrameTap(nullptr);
  // Removed before the cleanup, because the phase can still be Playing when the recording ran out,
  // and a stop reported then would change the result.
  services::replays().setPlayback(nullptr);
  // The replayed run's own tasks (its end, its lightning, its coins) go with it.
  const CThread* running = mthread().current();
  for (const ThreadPtr& task : mthread().registered())
    if (!tasksBefore_.count(task->id()) && task.get() != running) mthread().kill(task);
  if (CMenuController* c = globalMenuController) {
    c->cleanUp();
    c->peepHole().drawPeep = false;
    c->whiteFade().level = 0.0f;
    if (returnState_ != state::GameState::gameOver) c->setupGame();
  }
  state::savedgame() = std::move(*savedBefore_);
  savedBefore_.reset();
  mergeTable(state::gamestate(), *gameBefore_);
  state::setState(returnState_);
  engine::ClockState clock = clockBefore_;
  // World time goes on from before the playback by what was played: 100 s before and 45 s of
  // replay give 145 s.
  clock.worldTime += played_;
  engine.setClock(clock);
  engine.setFixedStep(fixedStepBefore_);
  engine.input().restore({});
  engine.gui().forgetClicks();
  engine.sound().stopMusic();
  engine.sound().setMusicVolume(musicVolumeBefore_);
  state::replayPlaying() = false;
  state::releaseHeldCloudNotices();
  // Idle before the callback, so that it may start another playback. It receives a reference to
  // result_, which a new play() resets.
  phase_ = Phase::Idle;
  if (onEnd_) onEnd_(result_);
}

}  // namespace frame
