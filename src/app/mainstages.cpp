/*
 * Brings the game up in two steps that share the engine singleton and the global game state. The
 * first registers component classes, loads the loading scene, fills the game state, saved game and
 * settings, and sets up the leaderboard ids, cloud, store and system callbacks. The second
 * registers craft parts, then loads fonts, volumes, textures and sounds, logging the time between
 * steps. It reads the saved game that the first stored, so the first must have run, and its
 * texture loop may yield, so it belongs inside a task.
 */
#include "app/mainstages.h"

#include "engine/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Textures.h"
#include "engine/sound/SoundEnvironment.h"
#include "frame/bench.h"
#include "frame/core.h"
#include "frame/effects.h"
#include "frame/fonts.h"
#include "frame/mthread.h"
#include "frame/pointer.h"
#include "frame/GUIImage.h"
#include "components/textbubble.h"
#include "entities/hero.h"
#include "entities/thrusters.h"
#include "entities/wheelsprops.h"
#include "services/achievements.h"
#include "services/adverts.h"
#include "services/experiments.h"
#include "services/leaderboard.h"
#include "platform/Log.h"
#include "frame/table.h"
#include "frame/tabletracked.h"
#include "state/cloud.h"
#include "state/gamestate.h"
#include "state/savedgame.h"
#include "state/services.h"
#include "state/settings.h"
#include "state/systemcallback.h"

namespace frame {

using engine::Engine;

namespace {

// The textures loaded before the menu, and how many load between two yields of the booting task.
const std::vector<std::string> kPrecacheTextures = {"textures/gadget.png"};
constexpr int kTexturesPerYield = 3;

// Stage two's physics and frame defaults.
constexpr float kGravityY = -9.0f;
constexpr double kFixedStep = 0.016666668;  // 1/60 s in single precision

// The setting that holds the experiment document's address for each device kind, or none.
const char* experimentUrlSetting(const std::string& deviceKind) {
  if (deviceKind == "Playbook" || deviceKind == "BB10 Phone") return "abConfigUrlBlackBerry";
  if (deviceKind == "iPhone" || deviceKind == "iPad") return "abConfigUrlIos";
  if (deviceKind == "Android") return "abConfigUrlAndroid";
  return nullptr;
}

}  // namespace

// A device kind that experimentUrlSetting() does not know gives a null setting; the experiment
// set-up is then skipped and the rest runs as usual.
void init_stage_one() {
  Engine& engine = Engine::instance();
  registerGuiImageClass(engine.components());
  registerTextBubbleClass(engine.components());
  core::loadScene("scenes/load.scene");
  state::gamestate() = track(std::make_shared<Table>());
  state::setState(state::GameState::gameOver);
  state::savedgame() = state::init_savedgame();
  state::loadSettings();
  services::initLeaderboardIds(engine.platform().deviceKind());
  if (const char* setting = experimentUrlSetting(engine.platform().deviceKind())) services::initABTesting(setting);
  state::init_cloud();
  state::init_IAP();
  state::init_systemCallback();
}

void init_stage_two() {
  logTimeSinceBoot("Before loading requirements");
  // The controller, gas and achievement modules and the effect catalogue are compiled in; the
  // part classes join the part factory here.
  entities::registerHeroGadgets();
  entities::registerThrusterGadgets();
  entities::registerWheelAndPropGadgets();
  services::init_achievements();
  logTimeSinceBoot("Before loading fonts");
  init_fonts();
  logTimeSinceBoot("Before loading sounds");
  init_sound();
  logTimeSinceBoot("Before precache");
  init_precache();
  logTimeSinceBoot("Before ads");
  services::init_ads();
  logTimeSinceBoot("Before mouse");
  init_virtualmouse();

  Engine& engine = Engine::instance();
  engine.physics().setGravity({0.0f, kGravityY});
  engine.setClearColor(std::nullopt);
  engine.setFixedStep(kFixedStep);
  logTimeSinceBoot("Finish stage two");
}

// fonts is emptied first, so a second call leaves no stale names in it. gameFont, the "score"
// entry and the engine's notice are all set from gameFontNS, so replacing that one alone later
// does not reach them.
void init_fonts() {
  platform::logLine("... init fonts");
  Engine& engine = Engine::instance();
  fonts.clear();
  gameFontNS = engine::Font::create(engine.platform(), engine.textures(), kGameFontGlyphs, "Kronika", 30);
  digiFont = engine::Font::create(engine.platform(), engine.textures(), kDigiFontGlyphs, "Digit", 72);
  boomFont = engine::Font::create(engine.platform(), engine.textures(), kBoomFontGlyphs, "PUSAB", 55);
  gameFont = gameFontNS;
  fonts["score"] = gameFont;
  engine.notice().setFont(gameFontNS);
}

void init_sound() {
  platform::logLine("... init sound");
  engine::SoundEnvironment& environment = Engine::instance().sound();
  environment.setEffectVolume(static_cast<float>(state::savedgame().amount("sfxVolume")));
  environment.setMusicVolume(static_cast<float>(state::savedgame().amount("musicVolume")));
}

void init_precache() {
  platform::logLine("... init precache");
  engine::Textures& textures = Engine::instance().textures();
  int loaded = 0;
  for (const auto& path : kPrecacheTextures) {
    textures.get(path);
    // The count goes up before the test, so the yield follows the 3rd, 6th and 9th texture. With
    // the single path listed now, 1 % 3 is 1 and the loop ends without a yield.
    if (++loaded % kTexturesPerYield == 0) yield();
  }
  // One effect per scheduler pass, with a pass of rest after the 1st, 11th, 21st, ...
  mthread().run(
      [] {
        int n = 0;
        // The loop keeps its place in the catalogue while the task is suspended in yield(), so the
        // catalogue must not be rebuilt until the task has ended.
        for (const auto& [name, effect] : effects()) {
          for (const auto& sample : effect.samples) Engine::instance().sound().preload(sample);
          yield();
          // n is still the zero-based index of the effect just loaded; raising it before this test
          // would move the rests to the 10th and 20th effects.
          if (n % 10 == 0) yield();
          ++n;
        }
      },
      "precache sounds");
}

void init_virtualmouse() {
  controllerPointer.shader = core::getShader("mouse_pointer");
}

}  // namespace frame
