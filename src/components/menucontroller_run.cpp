// The run: its start through the peep-hole, what the controller does every frame and every
// fixed step while the run's world exists, the sky's drift, the lightning and the camera shake.

#include <cmath>
#include <sstream>

#include "frame/GUIButton.h"
#include "components/memberproperties.h"
#include "components/musicvolume.h"
#include "components/menucontroller.h"
#include "components/pickables.h"
#include "components/runrules.h"
#include "engine/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/sound/SoundEnvironment.h"
#include "entities/craftcatalogue.h"
#include "frame/Screen.h"
#include "frame/action.h"
#include "frame/easing.h"
#include "frame/moveaction.h"
#include "frame/mthread.h"
#include "platform/Log.h"
#include "entities/vehiclefile.h"
#include "services/adverts.h"
#include "services/replays.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace frame {

using engine::Engine;

namespace {

// Carries the game from the craft's selection into flight and drives the run from then on.
// startGame starts a script thread in which the peep-hole closes, the menu is cleared, and
// beginRun loads the craft, places the camera and first objects, starts the flight and reopens the
// peep-hole. The update hooks then act by game state: fixed steps drive the gadgets, frame updates
// follow distance, direction and camera, and late updates look for a craft that can fly no
// further. The start sequence sleeps between steps, so a weak reference to the controller's object
// is tested after each sleep before members are used again.
constexpr double kPeepSeconds = 0.5;
constexpr float kPeepClosedFrom = 2000.0f;
constexpr float kPeepOpenTo = 1500.0f;
constexpr double kSelectionGoneSeconds = 0.1;
constexpr double kButtonFadeOutSeconds = 0.5;
// Pulls towards positive x, the direction of flight, to carry a craft that has turned back forward
// again.
const engine::Vec2 kWrongWayGravity{5.0f, -1.0f};
const engine::Vec2 kStartSign{0.0f, 1000.0f};
const engine::Vec2 kFirstCraftGas{0.0f, 2000.0f};
constexpr double kPostUnderCraftY = -1620.0;

// Includes gameOver, so gadgets, course and camera go on behind the game-over panel; onLateUpdate
// uses a narrower test.
bool worldRuns(state::GameState s) {
  return s == state::GameState::flight || s == state::GameState::tobbinTouched || s == state::GameState::gameOver;
}

}  // namespace

void CMenuController::startGame(bool fromSelection) {
  // The state changes below before the thread starts, so a second tap fails this test and cannot
  // start a second run.
  if (state::currentState() != state::GameState::chooseVehicle || getGas() <= 0.0) return;
  services::muteAdverts(true);
  wrongWay = false;
  setGas(getGas() - 1.0);
  state::setState(state::GameState::vehiclesFade);
  // Held weakly so that the waiting thread does not keep the object alive. Without an object it
  // stays empty, counts as expired, and runStart returns after its first sleep.
  std::weak_ptr<engine::SceneObject> self;
  if (object()) self = object()->shared();
  mthread().run([this, fromSelection, self] { runStart(fromSelection, self); }, "startGame");
}

void CMenuController::runStart(bool fromSelection, std::weak_ptr<engine::SceneObject> self) {
  // The hole shrinks from radius 2000 to 0 in half a second, and the sleep below lasts as long, so
  // the screens are swapped while it is closed.
  peepHole_.show({0.0f, 0.0f}, kPeepClosedFrom, 1.0f);
  CAnimatePropertyAction peep(std::make_shared<BorrowedProperties>(peepHole_, self), "peepRadius", engine::Value{0.0},
                              kPeepSeconds, EASING_OUT);
  peep.start();
  sleep(kPeepSeconds);
  if (self.expired()) return;

  state::setState(state::GameState::menuFade);
  if (fromSelection) shutdownVehicleSelection();
  sleep(kSelectionGoneSeconds);
  if (self.expired()) return;

  // Buttons stop taking input at once; their fade-out comes later, in beginRun.
  for (CGUIButton* button : getButtons()) button->active = false;
  heroFigures.destroyFigures();
  // beginRun animates the same radius with an action of its own, and this one must not still be
  // writing it.
  peep.stop();
  beginRun(self, nullptr);
}

// A null replay means a live run. Otherwise hero, craft, craft file and random state come from the
// recording, not from the saved game. The method sleeps near its end, so it belongs on a script
// thread.
void CMenuController::beginRun(const std::weak_ptr<engine::SceneObject>& self, const services::Recording* replay) {
  Engine& engine = Engine::instance();
  const std::vector<CGUIButton*> buttons = getButtons();
  // A replayed run's random source goes on from where the run's went on from.
  if (replay) {
    // Restored before the craft and course are set up, so that random draws made from here on can
    // repeat those of the recorded run.
    std::istringstream random(replay->random);
    random >> engine.random();
  }

  CTrackedTable& saved = state::savedgame();
  state::gamestate().set("score", 0);
  state::gamestate().set("gameCoins", 0);
  // A saved choice of hero 2 falls back to 1 while that hero is locked. A recorded hero replaces
  // the result without this test.
  currentGameHero = saved.amount("selectedHero") == 2 && !entities::isHeroLocked(2) ? 2 : 1;
  int craft = static_cast<int>(saved.amount("selectedVehicle"));
  if (replay) {
    currentGameHero = replay->hero;
    craft = replay->craft;
  }
  // Checks the saved and the recorded number alike, before either is used to look up a craft.
  if (!entities::isVehicleIndex(craft)) {
    platform::log("No craft", craft, "flying craft 1");
    craft = 1;
  }
  // A game controller plugged in since the menu came up brings its key hints for the buttons.
  loadShaders();
  const std::string id = entities::supportedVehicle(craft);
  const std::string path = entities::vehicleFilePath(id);
  // The craft's file is read once: for the recording and for the craft.
  const std::optional<std::string> read = replay ? std::nullopt : engine.platform().files().readFile(path);
  // The recording's own text is used, so a craft file changed since then does not alter the
  // replay. A missing file gives an empty text here.
  const std::string text = replay ? replay->vehicleText : read.value_or("");
  services::replays().runBegins({craft, id, text, currentGameHero});
  if (replay || read)
    editorVehicleDoLoadText(path, text);
  else
    editorVehicleDoLoad(id);  // which tells of the missing file

  // Cleared first: if loading leaves no tobbin, followHero finds no target and does nothing.
  cameraTarget.reset();
  if (tobbin && tobbin->so) {
    cameraTarget = tobbin->so;
    for (const engine::ObjectPtr& follower : {camera, backgroundObject}) {
      if (!follower) continue;
      tobbin->so->addChild(follower);
      // As children, camera and background move with the hero; ignoring the orientation keeps his
      // tumbling from rolling the view.
      follower->setIgnoreParentOrientation(true);
      follower->enterScene();
    }
    makeCameraActive();
  }

  const entities::VehicleInfo& info = entities::vehicleInfo(craft);
  // Background side and camera distance both come from d, so they scale together. A run distance
  // of 3200 on a screen 1.6 times as wide as high gives a square of side 2000 with the camera 1000
  // in front of it.
  const auto d = static_cast<float>(info.runCameraDistance() / Screen.widthOverHeight());
  const auto x0 = static_cast<float>(info.runCameraOffsetX());
  if (backgroundObject) {
    if (auto* sprite = backgroundObject->get<engine::Sprite>()) sprite->size = {d, d};
    backgroundObject->setPosition({x0, 0.0f, 0.0f});
  }
  if (camera) camera->setPosition({x0, 0.0f, d / 2.0f});

  engine.sound().playMusic(kFlightMusic);
  buttonFades_.fade(buttons, 0.0, kButtonFadeOutSeconds);

  if (craft == 1) course_.keep(pickables::addGas(kFirstCraftGas.x, kFirstCraftGas.y));
  if (craft == 2 || craft == 3) addObstacle(0.0, kPostUnderCraftY, ObstacleType::wallDown);

  // Filled before the flight state begins, because followHero derives each new value from the
  // stored one and the display warns below 0.2.
  state::gamestate().set("oxygen", 1.0);
  startFlight();
  pickables::addCoinBlock(obstacles, 4, kStartSign.x, kStartSign.y, 1);
  course_.relinkLastObs();

  CAnimatePropertyAction peep(std::make_shared<BorrowedProperties>(peepHole_, self), "peepRadius",
                              engine::Value{double{kPeepOpenTo}}, kPeepSeconds, EASING_IN);
  peep.start();
  sleep(kPeepSeconds);
  if (self.expired()) return;
  // The hole is fully open by now, so drawing it can stop. Until then the flight was already
  // running behind it.
  peepHole_.drawPeep = false;
  if (state::savedgame().isZero("tutorPlayed")) launchTutorial();
}

void CMenuController::startFlight() {
  Engine& engine = Engine::instance();
  state::setState(state::GameState::flight);
  state::gamestate().set("gameStartTime", engine.worldTime());
  state::gamestate().set("maxDistance", 0);
  craftCondition_.begin(*this);
  engine.physics().setEnabled(true);
  // The same flag launches the tutorial at the end of beginRun. Until the tour takes over, the
  // craft has no gravity to pull it down.
  const bool tourToCome = state::savedgame().isZero("tutorPlayed");
  engine.physics().setGravity(tourToCome ? engine::Vec2{} : entities::CGadget::flightGravity);
  services::replays().start();
  platform::log("ANALYTICS", "Start Game", "vehicle", state::savedgame().amount("selectedVehicle"));
}

void CMenuController::onUpdateFixed() {
  static const engine::FieldHandle tutor("tutor");
  // During the tour the gadgets get no fixed steps, even though the state may already be flight.
  if (state::gamestate().get(tutor).boolean()) return;
  if (!worldRuns(state::currentState())) return;
  const double dt = Engine::instance().fixedStep();
  for (entities::CGadget* gadget : fixedUpdateGadgetList)
    if (auto* act = gadget->doUpdateFixedOperation()) act->doUpdateFixed(dt);
}

// Leaves out gameOver, so a finished run neither animates its buttons nor ends again. While the
// state is tobbinTouched, tobbinTouchDown can be called again on later frames.
void CMenuController::onLateUpdate() {
  const state::GameState now = state::currentState();
  if (now != state::GameState::flight && now != state::GameState::tobbinTouched) return;
  const double seconds = Engine::instance().frameLength();
  for (const ButtonEntry& entry : orderedGadgetList)
    if (entities::GadgetDoUI* ui = entry.gadget->doUIOperation()) ui->animate(seconds);
  // craftIsSpent counts a craft with no joined button as spent, which an empty list would satisfy
  // at once; hence the test for an empty list.
  if (!orderedGadgetList.empty() && (craftCondition_.spent(*this) || craftCondition_.stranded(*this))) tobbinTouchDown();
}

void CMenuController::onUpdate() {
  Engine& engine = Engine::instance();
  if (worldRuns(state::currentState())) {
    double m = 0.0, h = 0.0, vy = 0.0;
    if (tobbin && tobbin->body) {
      const engine::Vec2 p = tobbin->body->position();
      static const engine::FieldHandle maxDistance("maxDistance");
      CTrackedTable& game = state::gamestate();
      // The furthest x reached never falls. If it is 3000 and wrongWayBehind were 500, the warning
      // would start below x 2500 and end on coming back to it.
      m = std::max(game.amount(maxDistance), double{p.x});
      game.set(maxDistance, m);
      h = p.y;
      vy = tobbin->body->velocity().y;
      if (p.y < fallLimit) tobbinTouchDown();
      if (p.x < m - wrongWayBehind) {
        // Gravity is set only when the direction changes, so the tour's zero gravity is not
        // overwritten each frame.
        if (!wrongWay) {
          wrongWay = true;
          engine.physics().setGravity(kWrongWayGravity);
        }
      } else if (wrongWay) {
        wrongWay = false;
        engine.physics().setGravity(entities::CGadget::flightGravity);
      }
    }
    // Without a body the course is updated with zeros for distance, height and climb.
    course_.update(m, h, vy);
    followHero();
  }
  // Runs in every state, and after followHero has placed the camera for this frame.
  shake_.update(camera);
}

void CMenuController::followHero() {
  static const engine::FieldHandle tutor("tutor"), oxygen("oxygen");
  const engine::ObjectPtr hero = cameraTarget.lock();
  if (!hero || !hero->inScene()) return;
  const double y = hero->worldPosition().y;
  if (camera) {
    engine::Vec3 at = camera->position();
    // The camera is the hero's child, so this offset is relative to him. At height 1000 a factor
    // of 0.25 gives -250 and a view at 750; a factor of 1 would hold the view at height 0. During
    // the tour the offset stays as it was.
    if (!state::gamestate().get(tutor).boolean()) at.y = static_cast<float>(-y * cameraFactor(y));
    camera->setPosition(at);
    if (backgroundObject) backgroundObject->setPosition({at.x, at.y, 0.0f});
    driftBackground(camera->worldPosition().x);
  }
  CTrackedTable& game = state::gamestate();
  // Worked out from the height and the previous amount, with or without a camera.
  game.set(oxygen, oxygenAt(y, game.amount(oxygen)));
}

void CMenuController::driftBackground(double viewX) {
  // The painted sky stands behind the view wherever the camera goes; its picture scrolls slowly
  // against the flight, far behind the course, so that flight shows its speed.
  auto* sprite = backgroundObject ? backgroundObject->get<engine::Sprite>() : nullptr;
  if (!sprite || !sprite->shader) return;
  // Only the picture inside the sprite shifts, by an amount that depends on the view's x and the
  // sprite's width; the sprite itself stays behind the camera.
  sprite->shader->translation.x = backgroundDrift(viewX, sprite->size.x);
}

// The flicker outlasts this call, so it gets a weak reference to the controller's object, left
// empty when there is none.
void CMenuController::doLightning(double duration) {
  std::weak_ptr<engine::SceneObject> self;
  if (object()) self = object()->shared();
  whiteFade_.flicker(duration, self);
}

}  // namespace frame
