#pragma once
// The game controller: the one component of the menu scene that runs everything the player sees
// after start-up. Every screen is one value of the game state's `state`; the controller draws
// them all in onRenderGUI and owns the run's world. It is published as the game state's
// `gpcontroller` from construction and as globalMenuController while in the scene.
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneObject.h"
#include "components/camerashake.h"
#include "components/coursebuilder.h"
#include "components/craftcondition.h"
#include "components/dialogscreens.h"
#include "components/firstruntour.h"
#include "components/gamescreens.h"
#include "components/gascontroller.h"
#include "components/keyhint.h"
#include "components/layout.h"
#include "components/peephole.h"
#include "components/purchaseflow.h"
#include "components/runrules.h"
#include "components/savenoticeband.h"
#include "components/scenebuttons.h"
#include "components/whitefade.h"
#include "entities/herofigure.h"
#include "entities/vehicleowner.h"
#include "frame/CGameComponent.h"
#include "frame/tablejson.h"
#include "frame/taskthread.h"
#include "frame/util.h"
#include "platform/GameService.h"
#include "state/gamestate.h"
#include "state/store.h"
#include "state/systemcallback.h"

namespace engine {
class Collider;
class ComponentRegistry;
class RigidBody;
class Sprite;
struct ContactInfo;
}  // namespace engine

namespace services {
struct Recording;
}  // namespace services

namespace frame {

class CCollider2D;
class MainMenuScreen;
class VehicleSelectionScreen;

// What a generated world object is: an upper or a lower wall, a ground block, a cloud, or a
// pickable (gem, coin or gas can).
enum class ObstacleType { wall, wallDown, ground, foliage, gem };
// The type's name in the dump: "wall", "wallDown", "ground", "foliage" or "gem".
const char* obstacleTypeName(ObstacleType type);

// One generated world object of a run. The components belong to `so`, which is absent once a
// pickable was collected.
struct Obstacle {
  engine::RigidBody* body = nullptr;
  CCollider2D* collider = nullptr;
  engine::Sprite* sprite = nullptr;
  engine::ObjectPtr so;
  ObstacleType type = ObstacleType::wall;
  double y = 0.0;  // walls: the height asked for
  bool counted = false;
};

class CMenuController : public CGameComponent,
                        public entities::VehicleOwner,
                        public state::ControllerEvents,
                        public state::StoreOutcomes,
                        public Dumpable {
 public:
  // Becomes the game state's gpcontroller and gives it a new empty state stack.
  CMenuController();
  ~CMenuController() override;

  // Sets up the menu (fonts, shaders, camera, layout, physics hook) and fades it in from white.
  void onEnterScene() override;
  // Removes the run's world and the craft; the controller's own tasks die; gpcontroller no
  // longer names it.
  void onLeaveScene() override;
  // The screen of the current state, then the pointer, the white fade and the peep-hole. The
  // menu scene places the controller after its buttons, so that all of it lies over them: the
  // fade whitens them too.
  void onRenderGUI() override;

  // Puts up the main menu: camera, physics on, no gravity, state "menu".
  void setupGame();
  // Removes the run's world: obstacles, gems taken; camera and background back under the root.
  void cleanUp();
  // Back to the main menu behind a white fade, in a task of the scheduler: "resetingtomenu"
  // at once, "menu" 0.3 s later, the menu buttons active again at 0.6 s and opaque at 0.9 s.
  void resetGameToMenu();
  // Only in "flight": "paused", music stopped, physics off.
  void pauseGame() override;
  // Only in "paused": "flight", the flight music, physics on.
  void resumeGame();
  // The peep-hole mask around the GUI point (x, y), radius r in GUI units, black at peepAlpha.
  // Inside onRenderGUI only.
  void drawPeepHole(float x, float y, float r) { peepHole_.draw(x, y, r, white); }

  // Dialog states that return where they were opened (state::pushState, state::popState).
  void pushState(state::GameState next) { state::pushState(next); }
  void popState() { state::popState(); }

  // Gas tanks (gas::): the count is always 10; the saved game keeps the fields.
  static double getGas() { return gas::count(); }
  static void setGas(double n) { gas::setCount(n); }
  static void addOneGas() { gas::addOne(); }
  // Seconds until the next tank refills (negative once overdue).
  static double secondsUntilNextGas() { return gas::secondsUntilNext(); }
  double timeUntilFull() override { return gas::timeUntilFull(); }
  // Refills every thruster of the button row that can be refilled (a gas can was picked up).
  void refuel() { gas::refuel(*this); }

  // The counters, GUI units; inside onRenderGUI only. The gem shelf at height y (a click opens
  // the gem shop, "suggestbuy"); the coin shelf (default: 16 below the top edge) writes at the
  // game font's current scale; the in-run coin count (same default) of the flight HUD.
  void drawGems(float y);
  void drawCoins(std::optional<float> y = std::nullopt);
  void drawGameCoins(std::optional<float> y = std::nullopt);

  nlohmann::json dumpFields() const override;

  // ---- run and course ----
  // Starts a run, only in "choose_vehicle" with gas left: "vehiclesfade" at once, then in a
  // task of the scheduler the peep-hole closes, the selected craft is loaded welded with the
  // camera on its hero, "flight" begins and the peep-hole opens. fromSelection: the vehicle
  // selection is on screen and is shut down first.
  void startGame(bool fromSelection);
  // The run's world from its first moment, in a task of the scheduler, with the peep-hole
  // closed: the craft loaded and welded with the camera on
  // its hero, "flight", the start's pickables, the peep-hole opening and the tour of a first
  // run. A recording given flies its run again: its random source, hero, craft and vehicle file.
  void beginRun(const std::weak_ptr<engine::SceneObject>& self, const services::Recording* replay);
  // "flight": start time now, maxDistance 0, physics on, flight gravity (none while the first
  // run's tour is still to come).
  void startFlight();
  // While a run's world exists: the hero's progress, scoring, the course ahead and behind, the
  // camera and the oxygen; in every state the camera shake.
  void onUpdate() override;
  // The craft's parts act in "flight", "tobbintouched" and "gameover", unless the tour holds
  // the world.
  void onUpdateFixed() override;
  // While the craft's buttons are up ("flight", "tobbintouched"), after the frame's tasks: the
  // parts' buttons and looks move on a frame, then a craft that can do no more (nothing
  // joined, no fuel left, stranded) ends the run.
  void onLateUpdate() override;
  // Flickers the white overlay for duration seconds, in a task; leaves it at 0.
  void doLightning(double duration);
  // Shakes the camera about its world position now for length seconds, the amplitude (world
  // units) falling to 0; a shake started during another keeps the first rest position.
  void shakeCamera(double length, double amplitude) { shake_.start(camera, length, amplitude); }
  CameraShake& cameraShake() { return shake_; }
  // Course pieces (CourseBuilder): a bamboo wall, a ground block (height first), a cloud.
  Obstacle& addObstacle(double x, double y, ObstacleType type = ObstacleType::wall) {
    return course_.addObstacle(x, y, type);
  }
  Obstacle& addGroundBlock(double y, double x) { return course_.addGroundBlock(y, x); }
  Obstacle& addFoliage(double x, double y) { return course_.addFoliage(x, y); }

  // Scrolls the background's picture for a view at world x viewX (backgroundDrift); 0 puts it
  // back as painted.
  void driftBackground(double viewX);

  // The hero's scene object the camera follows in a run; empty outside one.
  std::weak_ptr<engine::SceneObject> cameraTarget;

  // ---- touch-down and game over ----
  // Ends the run, only in "flight" (later calls in the same run do nothing): "tobbintouched" at
  // once; in a task the lightning, the run's statistics into the saved game and the banner,
  // then after 2 s the game saved and "gameover". Safe inside a physics callback.
  void tobbinTouchDown();
  // The banner the last run earned on the game-over panel; none before the first run ends.
  std::optional<Banner> banner;

  // ---- recorded runs ----
  // From "menu" only: the gallery of recorded runs ("gallery").
  void openGallery();
  // Plays the recording of the replays folder named so, and comes back to returnState; a
  // damaged or refused one is said so there (the gallery screen's).
  void playRecording(const std::string& name, state::GameState returnState);

  // ---- online services ----
  // Once per run, just before the panel: the rating request when it is due, otherwise the
  // paced "gameover_takeover" advert.
  void doReviewRequest();

  // ---- tutorial ----
  // The guided tour of a first run (FirstRunTour), and stopping one the run ended under.
  void launchTutorial() { tour_.launch(); }
  void endTutorial() { tour_.end(); }

  // ---- purchases (PurchaseFlow) ----
  PurchaseFlow& purchases() { return purchases_; }
  void buyGems(const std::string& productId) { purchases_.buyGems(productId); }
  void buyDoviro() { purchases_.buyDoviro(); }
  void buyComplete(const std::string& productId) override { purchases_.buyComplete(productId); }
  void buyRestoreCompleted() override { purchases_.buyRestoreCompleted(); }
  void buyRestoreFailed() override { purchases_.buyRestoreFailed(); }
  void buyCanceled() override { purchases_.buyCanceled(); }
  void buyFailed() override { purchases_.buyFailed(); }

  // ---- vehicle selection ----
  // From "menu" only: "choose_vehicle", the scene buttons hidden, the hero figures taken down,
  // and the selection set up.
  void startChooseVehicle();
  // The selection's operations, on its screen.
  void setupVehicleSelection();
  void shutdownVehicleSelection();
  void scrollToVehicle(int target);
  void unlockVehicle();
  // The hero row's operation, on the main menu.
  void bringHeroToFocus(int hero);

  // The screens the controller's operations reach.
  MainMenuScreen& mainMenu() const { return screens_.mainMenu(); }
  VehicleSelectionScreen& vehicleSelection() const { return screens_.vehicleSelection(); }

  // Leaves the main menu for a screen of its own: the scene buttons inactive and transparent,
  // the hero figures taken down.
  void leaveMenuForScreen();

  // ---- layout ----

  // After "screen_resize": the shaders and the screens' layouts taken anew for the screen's
  // shape (Screen); while the menu's world is up, the camera's distance and the hero figures'
  // height follow.
  void screenResized() override;

  // ---- options ----

  // From the main menu: hides the scene buttons, takes the hero figures down, state "options".
  void showOptions();

  std::vector<Obstacle> obstacles;
  // The white over the screen and the peep-hole, drawn last.
  WhiteFade& whiteFade() { return whiteFade_; }
  PeepHole& peepHole() { return peepHole_; }
  engine::ObjectPtr backgroundObject;
  engine::ObjectPtr camera;

  // The textures the controller draws with, bound by loadShaders (a missing one is logged
  // there): the plain white, the course's cloud, the counters' shelves and coin, and the key
  // hints. The dump writes them under these field names.
  engine::ShaderPtr white;
  engine::ShaderPtr cloudShader;
  KeyHintIcons keyHints;
  engine::ShaderPtr gemShelveShader, coinShelveShader, coinShader;

  // The menu's hero figures: selectableHeros (Tobbin's first), remove, tobbinHead, tobbinEye1
  // and tobbinEye2 live there.
  entities::HeroFigures heroFigures;
  int currentGameHero = 1;
  int gemTaken = 0;
  // What "message" shows; set by the operations that enter it (showTimedMessage, the store's).
  const std::string& messageText() const { return screens_.message().messageText(); }

  const Obstacle* lastObs = nullptr;  // the record of the last ground block of the run
  bool wrongWay = false;
  // Whether the run's craft can do any more: spent, or stranded since when.
  const CraftCondition& craftCondition() const { return craftCondition_; }
  int scoreDiff = 0;

  // ---- what the screens ask of the game ----
  // Shows text in "message" over the current state (pushed); storeWait: the text is the wait
  // for the store's answer, which its outcome replaces.
  void showMessage(const std::string& text, bool storeWait = false) { screens_.message().show(text, storeWait); }
  // Whether "message" is up with the wait for the store.
  bool showsStoreWait() const { return screens_.message().showsStoreWait(); }
  // Shows text in "message" for 3 s, then returns to the state it was shown over.
  void showTimedMessage(const std::string& text) {
    showMessage(text);
    popStateLater("timedMessage");
  }
  // In a task: 3 s later, back to the state on top of the stack.
  void popStateLater(const std::string& taskName);
  // The key hints the controller loaded at scene entry (the craft's button row names a key's
  // picture by its asset name, keyPicture); the screens draw the pad's too.
  engine::ShaderPtr keyIcon(const std::string& iconName) const override { return keyHints.icon(iconName); }

 protected:
  // The hero the player picked for the run: the parts of the craft read it when they load.
  int runHero() const override { return currentGameHero; }

 private:
  void loadShaders();
  // Makes object a child of the main scene object again (a run hangs it under the hero).
  void reattachToRoot(const engine::ObjectPtr& object);
  void makeCameraActive();

  // ---- run and course (private) ----
  CourseBuilder course_{*this};
  void followHero();
  void runStart(bool fromSelection, std::weak_ptr<engine::SceneObject> self);

  // ---- online services (private) ----
  // An advert or a board the services put over the game.
  ServiceOverlays overlays_;
  // The craft and hero of the run, for its score on the board.
  platform::ScoreDetails runDetails() const;

  FirstRunTour tour_{*this};

  CraftCondition craftCondition_;

  // ---- screens and dialogs (private) ----
  SaveNoticeBand saveNotice_;

  PurchaseFlow purchases_{*this};

  // ---- the screens (private) ----
  // The screens of their own, made with the controller; each game state shows at most one.
  // Their textures are bound with the controller's (loadShaders).
  GameScreens screens_{*this};

  WhiteFade whiteFade_;
  PeepHole peepHole_;
  CameraShake shake_;
  SceneButtonFades buttonFades_;
  bool leaving_ = false;
};

// The controller while the menu scene is entered, or null.
inline CMenuController* globalMenuController = nullptr;

// The physics post-solve hook: when one collider is the hero's (playerCategory) and the other
// ground or a wall (groundCategory), the run's touch-down of the controller in the scene, and
// true. Inside the physics step.
bool globalCollitionPostSolve(engine::Collider& first, engine::Collider& second, const engine::ContactInfo& contact);

// Registers "CMenuController" (base "CGameComponent").
void registerMenuControllerClass(engine::ComponentRegistry& registry);

}  // namespace frame
