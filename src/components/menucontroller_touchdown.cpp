// The end of a run: the lightning, the run's statistics into the saved game, the banner it
// earned and, two seconds later, the rating request or the advert, the game-over panel and the
// run's score for the board.

#include "components/menucontroller.h"
#include "components/musicvolume.h"
#include "components/runrules.h"
#include "components/runstatistics.h"
#include "engine/Engine.h"
#include "engine/sound/SoundEnvironment.h"
#include "entities/craftcatalogue.h"
#include "frame/action.h"
#include "frame/easing.h"
#include "frame/moveaction.h"
#include "frame/mthread.h"
#include "frame/sound.h"
#include "platform/Log.h"
#include "services/adverts.h"
#include "services/leaderboard.h"
#include "services/rating.h"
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
// Least seconds between two adverts at the end of a run.
constexpr double kGameOverAdInterval = 60.0;

}  // namespace

void CMenuController::doReviewRequest() {
  if (!services::makeReviewRequestIfDue()) services::showAd("gameover_takeover", kGameOverAdInterval);
}

platform::ScoreDetails CMenuController::runDetails() const {
  const int craft = static_cast<int>(state::savedgame().amount("selectedVehicle"));
  return {entities::isVehicleIndex(craft) ? entities::vehicleInfo(craft).desc : "",
          currentGameHero == 2 ? "Doviro" : "Tobbin"};
}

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

        const double score = state::gamestate().amount("score");
        scoreDiff = recordRunStatistics(currentGameHero, gemTaken);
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
        services::submitScore(services::kGameBoard, score, details);
      },
      "tobbinTouchDown");
}

}  // namespace frame
