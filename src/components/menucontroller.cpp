/*
 * Runs the menu scene from entry to exit and the way back to it after a run. onEnterScene finds
 * the camera and background, binds the textures, installs the physics hooks and calls setupGame,
 * which puts the menu's world in place. resetGameToMenu does the same change behind a white fade,
 * with cleanUp clearing the run before setupGame. The game state decides what is allowed:
 * pauseGame acts only in flight and resumeGame only when paused. Tasks that wait hold a weak
 * pointer to the scene object and stop once it is gone.
 */
#include "components/menucontroller.h"

#include "frame/GUIButton.h"
#include "components/gamescreen.h"
#include "components/mainmenuscreen.h"
#include "components/musicvolume.h"
#include "components/vehicleselectionscreen.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/sound/SoundEnvironment.h"
#include "frame/Screen.h"
#include "frame/bench.h"
#include "frame/core.h"
#include "frame/easing.h"
#include "frame/fonts.h"
#include "frame/mthread.h"
#include "frame/util.h"
#include "platform/Log.h"
#include "services/adverts.h"
#include "state/analytics.h"
#include "state/gamestate.h"
#include "services/replays.h"
#include "state/savedgame.h"

namespace frame {

using engine::Engine;

namespace {

// The camera's z over the menu, nearer on a square screen. The hero row's world height is derived
// through the camera, so it changes with this distance.
constexpr float kMenuCameraDistance = 1600.0f;
constexpr float kSquareMenuCameraDistance = 1000.0f;
constexpr float kBackgroundSize = 4096.0f;
constexpr double kMenuFadeInSeconds = 1.5;
constexpr double kResetFadeSeconds = 0.3;
constexpr double kButtonFadeSeconds = 0.3;
// Longer than the buttons' fade of 0.3, so the fade has run out before the reset task ends.
constexpr double kButtonSettleSeconds = 0.5;
// How long a timed message stays up.
constexpr double kMessageSeconds = 3.0;
const platform::Color kSkyColor{0.8f, 0.8f, 1.0f, 1.0f};
// Least seconds between two "menu" adverts: entering the menu scene, and returning to the menu.
constexpr double kMenuEntryAdInterval = 320.0;
constexpr double kMenuReturnAdInterval = 60.0;

}  // namespace

CMenuController::CMenuController() {
  state::gamestate().set("gpcontroller", Value(static_cast<engine::Component*>(this)));
  state::gamestate().set("states", createStack().table());
}

CMenuController::~CMenuController() {
  // Another controller may have taken the global pointer by now, so it is cleared only while it
  // still names this one.
  if (globalMenuController == this) globalMenuController = nullptr;
}

void CMenuController::onEnterScene() {
  Engine& engine = Engine::instance();
  CGameComponent::onEnterScene();
  // Lets reattachToRoot bring objects back into the scene again; onLeaveScene sets it.
  leaving_ = false;
  engine.gui().setFont(gameFontNS);

  const engine::ObjectPtr root = core::root();
  if (engine::SceneObject* background = root->find("Background")) {
    backgroundObject = background->shared();
    backgroundObject->setIgnoreParentOrientation(true);
  } else {
    platform::log("CMenuController: the menu scene has no", "Background");
  }
  globalMenuController = this;

  const std::string& device = engine.platform().deviceKind();
  // The button stays only on these two devices and is removed from the scene on any other.
  if (device != "BB10 Phone" && device != "Playbook")
    if (engine::SceneObject* scoreloop = root->find("ScoreloopButton")) core::destroy(scoreloop->shared());

  state::sendAnalytics("Main menu");

  // The textures, and the screens' layouts for the screen's shape.
  loadShaders();

  // The craft catalogue and its file ids arrive with the crafts.
  entities::defaultHeroLocks();

  gadgets.clear();
  vehicleJoints.clear();
  orderedGadgetList.clear();
  fixedUpdateGadgetList.clear();

  services::showAd("menu", kMenuEntryAdInterval);

  engine.setClearColor(kSkyColor);

  if (engine::SceneObject* cam = root->find("My camera")) {
    camera = cam->shared();
    camera->setIgnoreParentOrientation(true);
  } else {
    platform::log("CMenuController: the menu scene has no", "My camera");
  }
  shake_.endAt(0.0);
  gemTaken = 0;

  makeCameraActive();
  wireMenuSceneButtons();
  engine.physics().postSolveHook = [](engine::Collider& a, engine::Collider& b, const engine::ContactInfo& c) {
    globalCollitionPostSolve(a, b, c);
  };
  // This hook captures the controller itself, so onLeaveScene has to remove it before the
  // controller is destroyed.
  engine.physics().jointBreakHook = [this](int broken) { globalJointBroke(broken); };

  // Comes after the camera has been found and loadShaders has set the layout: without a camera no
  // hero figures are made, and without the layout they would stand at the wrong height.
  setupGame();

  // Starts fully white, so the scene emerges from white over 1.5 seconds.
  whiteFade_.level = 1.0f;
  whiteFade_.fadeTo(0.0f, kMenuFadeInSeconds, EASING_OUT);
  logTimeSinceBoot();
}

void CMenuController::onLeaveScene() {
  CGameComponent::onLeaveScene();
  // Set before cleanUp, which moves the camera and background back under the root; with the flag
  // set they are not entered into a scene that is being left.
  leaving_ = true;
  cleanUp();
  heroFigures.destroyFigures();
  platform::logLine("MENU LEAVE SCREEN");
  if (globalMenuController == this) globalMenuController = nullptr;
  // Platform events and store callbacks reach the controller through the game state; a
  // controller that has left is about to be destroyed with its scene.
  if (state::gamestate().get("gpcontroller").object() == this) state::gamestate().set("gpcontroller", Value());
  Engine& engine = Engine::instance();
  engine.setClearColor(std::nullopt);
  // Both hooks lead back to a controller, so neither may stay behind in the physics engine.
  engine.physics().postSolveHook = nullptr;
  engine.physics().jointBreakHook = nullptr;
}

void CMenuController::screenResized() {
  // The screens lay themselves out for the new shape; textures are cached, so binding them
  // again is cheap.
  loadShaders();
  // The menu's world stands while no run, craft or selection has moved the camera away; those
  // put the camera back through setupGame, which takes the new layout.
  if (!camera || tobbin || vehicleSelection().selector() || !cameraTarget.expired()) return;
  const engine::Vec3 at = camera->position();
  // Only the distance follows the new shape; x and y are kept.
  camera->setPosition({at.x, at.y, Screen.square() ? kSquareMenuCameraDistance : kMenuCameraDistance});
  // Must follow both loadShaders and the camera's move, since the height comes from the new layout
  // seen from the new distance. The figures keep their x and z, so the focus is unchanged.
  if (const std::optional<float> rowY = mainMenu().heroRowWorldY(camera.get()))
    for (const engine::ObjectPtr& figure : heroFigures.selectableHeros)
      if (figure) figure->setPosition({figure->position().x, *rowY, figure->position().z});
}

void CMenuController::loadShaders() {
  white = GameScreen::texture("white");
  cloudShader = GameScreen::texture("cloud");
  gemShelveShader = GameScreen::texture("gemshelve");
  coinShelveShader = GameScreen::texture("coinshelve");
  coinShader = GameScreen::texture("coin");
  keyHints.load();
  screens_.load();
}

void CMenuController::makeCameraActive() {
  if (!camera) return;
  if (auto* view = camera->get<engine::Camera>()) Engine::instance().scene().setActiveCamera(view);
}

// Brings an object back under the scene's root if something else has become its parent. Nothing
// happens for a null object, without a root, or when it is already there.
void CMenuController::reattachToRoot(const engine::ObjectPtr& object) {
  const engine::ObjectPtr root = core::root();
  if (!object || !root || object->parent() == root.get()) return;
  root->addChild(object);
  // While the scene goes away nothing enters it again.
  if (leaving_) return;
  object->enterScene();
  // A camera that enters the scene again has to be made the active one again.
  if (object == camera) makeCameraActive();
}

// Puts the menu's world in its starting state, on entry and after a run. The camera is placed
// first because the hero row's height is measured through it.
void CMenuController::setupGame() {
  Engine& engine = Engine::instance();
  if (camera)
    camera->setPosition({0.0f, 0.0f, Screen.square() ? kSquareMenuCameraDistance : kMenuCameraDistance});
  // pauseGame switches physics off, so a return to the menu from a paused run has to switch it on
  // again.
  engine.physics().setEnabled(true);
  lastObs = nullptr;
  state::setState(state::GameState::menu);

  // Figures and the run's hero are removed before new figures are made, so repeated calls do not
  // pile them up.
  if (tobbin) removeGadget(tobbin->so.get());
  heroFigures.destroyFigures();

  // The hero row's world height: the GUI point (0, heroRowY) seen through the camera on the
  // plane z = 0.
  if (const std::optional<float> rowY = mainMenu().heroRowWorldY(camera.get())) {
    // Any saved value but 2 selects hero 1, the same rule the main menu's row follows.
    const int selected = static_cast<int>(state::savedgame().amount("selectedHero"));
    heroFigures.createMenuFigures(*rowY, selected == 2 ? 2 : 1, entities::isHeroLocked(1), entities::isHeroLocked(2));
  }

  state::gamestate().set("score", 0);
  engine.physics().setGravity({0.0f, 0.0f});

  if (backgroundObject) {
    backgroundObject->setPosition({0.0f, 0.0f, 0.0f});
    if (auto* sprite = backgroundObject->get<engine::Sprite>()) {
      sprite->size = {kBackgroundSize, kBackgroundSize};
      sprite->color = {1.0f, 1.0f, 1.0f, 1.0f};
    }
  }
}

// Takes the run apart. The camera and background return to the root before the hero, obstacles and
// vehicle are removed, so that neither hangs under an object that is going away. The camera
// distance set here is the tall screen's; setupGame chooses the one for the shape.
void CMenuController::cleanUp() {
  endTutorial();
  gemTaken = 0;
  if (camera) camera->setPosition({0.0f, 0.0f, kMenuCameraDistance});
  reattachToRoot(camera);
  reattachToRoot(backgroundObject);
  if (backgroundObject) backgroundObject->setPosition({0.0f, 0.0f, 0.0f});
  driftBackground(0.0);
  if (tobbin) removeGadget(tobbin->so.get());
  for (const Obstacle& obstacle : obstacles)
    if (obstacle.so) core::destroy(obstacle.so);
  obstacles.clear();
  lastObs = nullptr;
  deleteVehicle();
}

// Covers the change with white: 0.3 seconds to full white, the swap, 0.3 seconds back, then the
// buttons fade in. With the last wait the sleeps add up to 1.1 seconds. The state changes at once,
// so pauseGame and resumeGame do nothing meanwhile.
void CMenuController::resetGameToMenu() {
  state::setState(state::GameState::resettingToMenu);
  services::showAd("menu", kMenuReturnAdInterval);
  // Weak, so the waiting task does not keep the scene object alive. With no object it is empty,
  // which counts as expired, and the task stops at its first check.
  const std::weak_ptr<engine::SceneObject> self = object() ? object()->shared() : nullptr;
  mthread().run(
      [this, self] {
        whiteFade_.fadeTo(1.0f, kResetFadeSeconds, EASING_OUT);
        sleep(kResetFadeSeconds);
        // The scene may have been left during the sleep, and the controller with it, so this test
        // comes before any member is used again. The same holds after the next sleep.
        if (self.expired()) return;
        // The screen is white by now, so the run's removal and the menu's return are not seen.
        cleanUp();
        setupGame();
        whiteFade_.fadeTo(0.0f, kResetFadeSeconds, EASING_IN);
        sleep(kResetFadeSeconds);
        if (self.expired()) return;
        const std::vector<CGUIButton*> buttons = getButtons();
        for (CGUIButton* button : buttons) button->active = true;
        buttonFades_.fade(buttons, 1.0, kButtonFadeSeconds);
        // Nothing of the controller is used after this wait, so no further check is needed.
        sleep(kButtonSettleSeconds);
      },
      "resetGameToMenu");
}

// Stops music, recording and physics together. Outside flight it does nothing, so a second call
// cannot pause twice.
void CMenuController::pauseGame() {
  if (state::currentState() != state::GameState::flight) return;
  state::setState(state::GameState::paused);
  Engine& engine = Engine::instance();
  engine.sound().stopMusic();
  if (services::replaysOn()) services::replays().pause();
  engine.physics().setEnabled(false);
}

// The counterpart of pauseGame: it restarts the same three things, and only from the paused state.
void CMenuController::resumeGame() {
  if (state::currentState() != state::GameState::paused) return;
  state::setState(state::GameState::flight);
  Engine& engine = Engine::instance();
  engine.sound().playMusic(kFlightMusic);
  if (services::replaysOn()) services::replays().resume();
  engine.physics().setEnabled(true);
}

// Takes a timed message down after 3 seconds, unless the scene object has gone by then.
void CMenuController::popStateLater(const std::string& taskName) {
  const std::weak_ptr<engine::SceneObject> self = object() ? object()->shared() : nullptr;
  mthread().run(
      [this, self] {
        sleep(kMessageSeconds);
        if (self.expired()) return;
        popState();
      },
      taskName);
}

// The colliders may come in either order, so both pairings are tested. The category bits are
// compared whole, not masked: a collider that carries a further bit besides the player's does not
// count. The result tells whether this was the hero meeting the ground, even when no controller is
// there to act on it.
bool globalCollitionPostSolve(engine::Collider& first, engine::Collider& second, const engine::ContactInfo&) {
  const int a = first.categoryBits();
  const int b = second.categoryBits();
  constexpr int player = entities::CGadget::playerCategory, ground = entities::CGadget::groundCategory;
  const bool touchDown = (a == player && b == ground) || (a == ground && b == player);
  // Touch-down only starts its task here, so it is safe inside the physics step.
  if (touchDown && globalMenuController) globalMenuController->tobbinTouchDown();
  return touchDown;
}

void registerMenuControllerClass(engine::ComponentRegistry& registry) {
  registry.add<CMenuController>("CMenuController", "CGameComponent");
}

}  // namespace frame
