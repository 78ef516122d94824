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
#include "engine/gui/ButtonTracker.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneObject.h"
#include "entities/herofigure.h"
#include "entities/vehicleowner.h"
#include "frame/CGameComponent.h"
#include "frame/tablejson.h"
#include "state/systemcallback.h"

namespace engine {
class Collider;
class ComponentRegistry;
class RigidBody;
class Sprite;
struct ContactInfo;
}  // namespace engine

namespace frame {

class CAction;
class CCollider2D;
class CGUIButton;

// Layout values shared by the menu, the run and the selection screens. World units unless said.
inline constexpr float wallWidth = 280.0f;
inline constexpr float wallHeight = 8.0f * wallWidth;
inline constexpr float groundTileWidth = 2048.0f;
inline constexpr float groundTileHeight = 1024.0f;
// GUI y of the menu's hero figures and arrows, and the arrows' size; scene entry sets them by
// the screen's aspect (layoutForAspect).
inline float heroRowY = -60.0f;
inline float arrowSize = 250.0f;

// Collision categories the touch-down hook tells apart.
inline constexpr int playerCategory = 64;
inline constexpr int groundCategory = 16;

struct MenuLayout {
  float heroRowY = 0.0f;
  float arrowSize = 0.0f;
};
// The hero row and arrow size for an aspect (1: a square screen).
MenuLayout layoutForAspect(double aspect);
// Viewport height over width, taken as exactly 1 when strictly between 0.9 and 1.1.
double screenAspect(double viewportWidth, double viewportHeight);

// What the peep-hole draws around the GUI point (x, y) with radius r on a screen from `min`
// (top left) to `max` (bottom right): the hole image's square and the four bands that cover the
// rest, above, below, left and right of the square.
struct PeepHoleRects {
  engine::GuiRect hole;
  engine::GuiRect bands[4];
};
PeepHoleRects peepHoleRects(float x, float y, float r, engine::Vec2 min, engine::Vec2 max);

// One generated world object of a run. The components belong to `so`, which is absent once a
// pickable was collected.
struct Obstacle {
  engine::RigidBody* body = nullptr;
  CCollider2D* collider = nullptr;
  engine::Sprite* sprite = nullptr;
  engine::ObjectPtr so;
  std::string type;  // "wall", "wallDown", "ground", "foliage" or "gem"
  double y = 0.0;    // walls: the height asked for
  bool counted = false;
};

class CMenuController : public CGameComponent,
                        public entities::VehicleOwner,
                        public state::ControllerEvents,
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
  // The screen of the current state, then the white fade, the peep-hole and the pointer.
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
  void pushState(const std::string& next);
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

  std::vector<Obstacle> obstacles;
  float whiteFade = 0.0f;
  engine::ObjectPtr backgroundObject;
  engine::ObjectPtr camera;
  double aspect = 0.0;

  engine::ShaderPtr white, weldoneShader, tryagainShader, omgShader, amazingShader;
  engine::ShaderPtr longButtonShader, redButtonShader, backButton, playButtonShader, startButtonShader;
  engine::ShaderPtr pauseButtonShader, restartButtonShader, gemShader, doviroShader, cloudShader;
  engine::ShaderPtr qButtonShader, oButtonShader, pButtonShader;
  engine::ShaderPtr aButtonShader, bButtonShader, lbButtonShader, rbButtonShader;
  engine::ShaderPtr titleShader, leftButton, rightButton, facebookShader, twitterShader;
  engine::ShaderPtr gemShelveShader, coinShelveShader, unlockButtonShader, indicatorShader, coinShader;
  engine::ShaderPtr camButtonShader;

  // The menu's hero figures: selectableHeros (Tobbin's first), remove, tobbinHead, tobbinEye1
  // and tobbinEye2 live there.
  entities::HeroFigures heroFigures;
  int currentGameHero = 1;
  int gemTaken = 0;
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
  engine::ShaderPtr bannerShader;
  int scoreDiff = 0;


 protected:
  // The key hints the controller loaded at scene entry.
  engine::ShaderPtr keyIcon(const std::string& iconName) const override;

 private:
  void loadShaders();
  void drawMainMenu();
  void drawWhiteFade();
  // Animates whiteFade to goal over seconds; replaces a fade still running.
  void fadeWhite(float goal, double seconds, double (*easing)(double));
  // Makes object a child of the main scene object again (a run hangs it under the hero).
  void reattachToRoot(const engine::ObjectPtr& object);
  void makeCameraActive();

  std::unique_ptr<CAction> whiteFadeAction_;
  std::vector<std::unique_ptr<CAction>> buttonFades_;
  bool leaving_ = false;
};

// The controller while the menu scene is entered, or null.
inline CMenuController* globalMenuController = nullptr;

// The button components of the menu scene's "leaderboards", "FacebookButton", "TwitterButton"
// and "OptionsButton", then "ScoreloopButton" while it exists. Objects missing from the scene
// are left out.
std::vector<CGUIButton*> getButtons();

// The physics post-solve hook: true (the run's touch-down) when one collider is the hero's
// (playerCategory) and the other ground or a wall (groundCategory). Inside the physics step.
bool globalCollitionPostSolve(engine::Collider& first, engine::Collider& second, const engine::ContactInfo& contact);

// Registers "CMenuController" (base "CGameComponent") with its animated members.
void registerMenuControllerClass(engine::ComponentRegistry& registry);

}  // namespace frame
