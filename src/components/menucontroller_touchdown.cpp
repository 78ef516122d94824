// The end of a run: the lightning, the run's statistics into the saved game, the banner it
// earned and, two seconds later, the game-over panel.

#include "components/menucontroller.h"
#include "components/runrules.h"
#include "engine/Engine.h"
#include "engine/sound/SoundEnvironment.h"
#include "frame/action.h"
#include "frame/easing.h"
#include "frame/moveaction.h"
#include "frame/mthread.h"
#include "frame/sound.h"
#include "platform/Log.h"
#include "services/adverts.h"
#include "services/leaderboard.h"
#include "services/replays.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace frame {

using engine::Engine;

namespace {

constexpr double kMusicFadeSeconds = 0.5;
constexpr double kLightningSeconds = 0.3;
constexpr double kPanelAfterSeconds = 2.0;
constexpr double kSubmitAfterSeconds = 1.0;

// The background music's volume as an animated "volume".
class MusicVolume : public PropertyTarget {
 public:
  engine::Value get(const std::string& name) const override {
    if (name != "volume") return {};
    return double{Engine::instance().sound().musicVolume()};
  }
  bool set(const std::string& name, const engine::Value& value) override {
    const double* volume = value.as<double>();
    if (name != "volume" || !volume) return false;
    Engine::instance().sound().setMusicVolume(static_cast<float>(*volume));
    return true;
  }
};

}  // namespace

void CMenuController::tobbinTouchDown() {
  if (state::currentState() != state::GameState::flight) return;
  state::setState(state::GameState::tobbinTouched);
  // A run ended under the tour (from the pause screen) takes the tour with it.
  endTutorial();
  services::muteAdverts(false);
  std::weak_ptr<engine::SceneObject> self;
  if (object()) self = object()->shared();
  mthread().run(
      [this, self] {
        CAnimatePropertyAction musicFade(std::make_shared<MusicVolume>(), "volume", engine::Value{0.0},
                                         kMusicFadeSeconds, EASING_OUT);
        musicFade.start();
        if (self.expired()) return;
        doLightning(kLightningSeconds);
        frame::sound().play("thunder");

        CTrackedTable& saved = state::savedgame();
        const CTrackedTable& game = state::gamestate();
        const double score = game.amount("score");
        scoreDiff = static_cast<int>(score - saved.amount("hiscore"));
        saved.add("gamesPlayed", 1);
        if (score > saved.amount("hiscore")) saved.set("hiscore", score);
        const bool doviro = currentGameHero == 2;
        saved.add(doviro ? "totalGameTimeDoviro" : "totalGameTime",
                  Engine::instance().worldTime() - game.amount("gameStartTime"));
        saved.add(doviro ? "totalGemsCollectedDoviro" : "totalGemsCollectedTobbin", gemTaken);
        saved.add("totalBamboo", score);
        platform::log("ANALYTICS", "Game Over", "score", score, "gems", gemTaken, "vehicle",
                      saved.amount("selectedVehicle"));

        banner = bannerFor(scoreDiff);

        sleep(kPanelAfterSeconds);
        state::save();
        engine::SoundEnvironment& sound = Engine::instance().sound();
        musicFade.stop();
        sound.stopMusic();
        sound.setMusicVolume(static_cast<float>(state::savedgame().amount("musicVolume")));
        if (self.expired()) return;
        doReviewRequest();
        state::setState(state::GameState::gameOver);
        // A run played back ends its playback here; its score was sent when it was flown.
        const bool playedBack = state::replayPlaying();
        services::replays().stop(static_cast<int>(score));
        if (playedBack) return;
        // No gameplay video is recorded here.
        // The score reaches the board a second after the panel, whatever the player does then.
        const platform::ScoreDetails details = runDetails();
        sleep(kSubmitAfterSeconds);
        services::submitScore(kGameBoard, score, details);
      },
      "tobbinTouchDown");
}

}  // namespace frame
