#pragma once
// The game controller: the one component of the menu scene that runs everything the player sees
// after start-up. Every screen is one value of the game state's `state`; the controller draws
// them all in onRenderGUI and owns the run's world. It is published as the game state's
// `gpcontroller` from construction and as globalMenuController while in the scene.
// Main thread only.

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/gui/ButtonTracker.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneObject.h"
#include "components/coursebuilder.h"
#include "components/firstruntour.h"
#include "components/purchaseflow.h"
#include "components/runrules.h"
#include "components/scenebuttons.h"
#include "entities/herofigure.h"
#include "entities/vehicleowner.h"
#include "frame/CGameComponent.h"
#include "frame/tablejson.h"
#include "frame/taskthread.h"
#include "frame/util.h"
#include "platform/Analytics.h"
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

class CAction;
class CCollider2D;
class CGUIButton;
class GameScreen;
class MainMenuScreen;
class VehicleSelectionScreen;

// Layout values shared by the menu, the run and the selection screens. World units unless said.
inline constexpr float wallWidth = 280.0f;
inline constexpr float wallHeight = 8.0f * wallWidth;
inline constexpr float groundTileWidth = 2048.0f;
inline constexpr float groundTileHeight = 1024.0f;
// Earth under a ground block's sprite, in the colour of its lowest band: a run's camera on the
// tallest screen (9:19.5) with the farthest craft camera (4096) sees 4437 units below its
// height, and with the hero on the ground that reaches some 3300 under a block's centre.
inline constexpr float groundEarthDepth = 4096.0f;
// GUI size of the wide text buttons of the dialogs, the options, the Doviro offer and the
// selection's Tutorial button (their invisible press area; the image is a little lower).
inline constexpr float textButtonWidth = 421.2f;
inline constexpr float textButtonHeight = 131.4f;
// The desktop's Escape key: it works like a screen's back or Close button, pauses a run (its tour
// too) and resumes a paused one, never ending it. The main menu has no way back, and ignores it.
inline constexpr const char* escapeKey = "escape";


// What the peep-hole draws around the GUI point (x, y) with radius r on a screen from `min`
// (top left) to `max` (bottom right): the hole image's square and the four bands that cover the
// rest, above, below, left and right of the square.
struct PeepHoleRects {
  engine::GuiRect hole;
  engine::GuiRect bands[4];
};
PeepHoleRects peepHoleRects(float x, float y, float r, engine::Vec2 min, engine::Vec2 max);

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
  void drawPeepHole(float x, float y, float r);

  // Dialog states that return where they were opened: push the current state and enter next;
  // popState returns to the pushed one (no state at all when the stack is empty).
  void pushState(state::GameState next);
  void popState();

  // Gas tanks: the count is always 10; the saved game keeps the fields.
  static double getGas();
  static void setGas(double n);
  static void addOneGas();
  // Seconds until the next tank refills (negative once overdue).
  static double secondsUntilNextGas();
  double timeUntilFull() override;
  // Refills every thruster of the button row that can be refilled (a gas can was picked up).
  void refuel();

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
  void shakeCamera(double length, double amplitude);
  // Course pieces (CourseBuilder): a bamboo wall, a ground block (height first), a cloud.
  Obstacle& addObstacle(double x, double y, ObstacleType type = ObstacleType::wall) {
    return course_.addObstacle(x, y, type);
  }
  Obstacle& addGroundBlock(double y, double x) { return course_.addGroundBlock(y, x); }
  Obstacle& addFoliage(double x, double y) { return course_.addFoliage(x, y); }

  // The background picture's texture offset across (0..1, it repeats) when the view stands at
  // world x viewX and the background is side world units wide: the painted sky scrolls at a
  // quarter of the world's speed, so that its clouds drift slowly behind the course.
  static float backgroundDrift(double viewX, double side);
  // Scrolls the background's picture for a view at world x viewX; 0 puts it back as painted.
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
  // damaged or refused one is said so there.
  void playRecording(const std::string& name, state::GameState returnState);

  // ---- online services ----
  // Once per run, just before the panel: the rating request when it is due, otherwise the
  // paced "gameover_takeover" advert.
  void doReviewRequest();
  // The game's only leaderboard, which runs are submitted to and the menu's button shows.
  static constexpr int kGameBoard = 1;

  // ---- tutorial ----
  // The guided tour of a first run (FirstRunTour), and stopping one the run ended under.
  void launchTutorial() { tour_.launch(); }
  void endTutorial() { tour_.end(); }

  // ---- purchases (PurchaseFlow) ----
  bool exchangeCoinsForGem() { return PurchaseFlow::exchangeCoinsForGem(); }
  void buyGems(const std::string& productId) { purchases_.buyGems(productId); }
  void buyDoviro() { purchases_.buyDoviro(); }
  void buyComplete(const std::string& productId) override { purchases_.buyComplete(productId); }
  void buyRestoreCompleted() override { purchases_.buyRestoreCompleted(); }
  void buyRestoreFailed() override { purchases_.buyRestoreFailed(); }
  void buyCanceled() override { purchases_.buyCanceled(); }
  void buyFailed() override { purchases_.buyFailed(); }
  static int gemsOfProduct(const std::string& productId) { return PurchaseFlow::gemsOfProduct(productId); }
  bool paymentsPossible() { return purchases_.paymentsPossible(); }
  void showConnecting(const std::string& analyticsEvent, const platform::AnalyticsParameters& parameters = {}) {
    purchases_.showConnecting(analyticsEvent, parameters);
  }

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
  MainMenuScreen& mainMenu() const { return *mainMenu_; }
  VehicleSelectionScreen& vehicleSelection() const { return *vehicleSelection_; }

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
  float whiteFade = 0.0f;
  engine::ObjectPtr backgroundObject;
  engine::ObjectPtr camera;

  // The textures the controller draws with, bound by loadShaders (a missing one is logged
  // there): the plain white, the course's cloud, the counters' shelves and coin, and the key
  // hints, a keyboard's (Q, O, P) where there is one and a game controller's while one is
  // connected. The dump writes them under these field names.
  engine::ShaderPtr white;
  engine::ShaderPtr cloudShader;
  engine::ShaderPtr qButtonShader, oButtonShader, pButtonShader;
  engine::ShaderPtr aButtonShader, bButtonShader, lbButtonShader, rbButtonShader;
  engine::ShaderPtr gemShelveShader, coinShelveShader, coinShader;

  // The menu's hero figures: selectableHeros (Tobbin's first), remove, tobbinHead, tobbinEye1
  // and tobbinEye2 live there.
  entities::HeroFigures heroFigures;
  int currentGameHero = 1;
  int gemTaken = 0;
  // What "message" shows; set by the operations that enter it (showTimedMessage, the store's).
  std::string messageText;

  bool drawPeep = false;
  engine::Vec2 peepPos;
  float peepRadius = 0.0f;
  float peepAlpha = 1.0f;
  engine::ShaderPtr peephole;

  double shakeEnd = 0.0;
  engine::Vec3 restCameraPosition;
  double shakeLen = 0.0;
  double shakeAmp = 0.0;

  const Obstacle* lastObs = nullptr;  // the record of the last ground block of the run
  bool wrongWay = false;
  // World time since which the craft has lain unable to lift (craftIsStranded); < 0: it has not.
  double strandedSince = -1.0;
  // The angle of each button part when the run's flight began.
  std::map<const entities::CGadget*, double> buttonStartAngles;
  int scoreDiff = 0;


  // ---- what the screens ask of the game ----
  // Shows text in "message" over the current state (pushed); storeWait: the text is the wait
  // for the store's answer, which its outcome replaces.
  void showMessage(const std::string& text, bool storeWait = false);
  // Whether "message" is up with the wait for the store.
  bool showsStoreWait() const;
  // Shows text in "message" for 3 s, then returns to the state it was shown over.
  void showTimedMessage(const std::string& text);
  // In a task: 3 s later, back to the state on top of the stack.
  void popStateLater(const std::string& taskName);
  // The key hints the controller loaded at scene entry; the screens draw the pad's too.
  engine::ShaderPtr keyIcon(const std::string& iconName) const override;

 protected:
  // The hero the player picked for the run: the parts of the craft read it when they load.
  int runHero() const override { return currentGameHero; }

 private:
  void loadShaders();
  void drawWhiteFade();
  // Animates whiteFade to goal over seconds; replaces a fade still running.
  void fadeWhite(float goal, double seconds, double (*easing)(double));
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

  // ---- screens and dialogs (private) ----
  // True when no button part is held by an intact joint any more, or their fuel sums to 0 or
  // less: the craft can fly no further.
  bool craftIsSpent() const;
  // True once the craft has lain for strandedSeconds with the hero still and nothing on it
  // able to lift it (craftCannotLift): upside down or on its side with fuel left.
  bool craftIsStranded();
  // Whether the button part is still held to the craft by an intact joint.
  bool buttonJoined(const ButtonEntry& entry) const;
  // A save that failed (or a save folder that cannot be used) is told in a band at the top of
  // whatever screen is up, for a few seconds after each failure.
  void drawSaveNotice();
  int saveNoticeShown_ = 0;
  double saveNoticeUntil_ = -1.0;


  PurchaseFlow purchases_{*this};
  bool storeWait_ = false;  // messageText is the store's "Connecting..."

  // ---- layout (private) ----

  // The GUI hero row's height in the world, seen through the camera where it stands now.
  std::optional<float> heroRowWorldY() const;


  // ---- the screens (private) ----
  // The screens of their own, made with the controller; each game state shows at most one.
  // Their textures are bound with the controller's (loadShaders).
  std::vector<std::unique_ptr<GameScreen>> screens_;
  std::map<state::GameState, GameScreen*> screenOfState_;
  MainMenuScreen* mainMenu_ = nullptr;
  VehicleSelectionScreen* vehicleSelection_ = nullptr;
  template <class S>
  S& addScreen(std::initializer_list<state::GameState> states);
  void makeScreens();
  void loadScreens();
  // The screen of a state, or null for a state without one ("resetingtomenu").
  GameScreen* screenFor(state::GameState s) const;

  std::unique_ptr<CAction> whiteFadeAction_;
  std::vector<std::unique_ptr<CAction>> buttonFades_;
  bool leaving_ = false;
};

// The controller while the menu scene is entered, or null.
inline CMenuController* globalMenuController = nullptr;

// The physics post-solve hook: when one collider is the hero's (playerCategory) and the other
// ground or a wall (groundCategory), the run's touch-down of the controller in the scene, and
// true. Inside the physics step.
bool globalCollitionPostSolve(engine::Collider& first, engine::Collider& second, const engine::ContactInfo& contact);

// Registers "CMenuController" (base "CGameComponent") with its animated members.
void registerMenuControllerClass(engine::ComponentRegistry& registry);

}  // namespace frame
