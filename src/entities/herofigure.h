#pragma once
// The hero figures of the main menu: Tobbin and Doviro standing side by side in the world, 1600
// units apart, the one that comes alive bobbing its head, blinking and glancing about, a locked
// hero wearing a padlock and an unlock badge. The game controller keeps one HeroFigures and
// calls it from its menu set-up, its menu frames, hero selection and the screens that leave the
// menu. Also the pupil geometry that the hero part shares.
//
// Units: world units, radians, seconds of world time. Main thread only; never during a physics
// callback.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Animation.h"
#include "engine/scene/SceneObject.h"
#include "frame/taskthread.h"

namespace entities {

// Hero indices, as the saved game's selectedHero and heroLocked use them.
inline constexpr int tobbinHero = 1;
inline constexpr int doviroHero = 2;

// Whether the saved game's heroLocked marks that hero (1 or 2) locked; a missing list locks
// nobody.
bool isHeroLocked(int hero);
// Gives a saved game without heroLocked the list {false, true}: Tobbin free, Doviro to buy.
void defaultHeroLocks();
// The hero that comes alive on the menu and flies a run: Doviro when she is selected and
// unlocked, Tobbin otherwise.
int liveHero(int selectedHero, bool doviroLocked);
// The figure name of a hero index: "tobbin" or "doviro".
const char* heroFigureName(int hero);

// Where a pupil's object stands, in its parent's frame, to look at a world point: the unit
// direction from the pupil's drawn centre (pupilCentre, world) to the point, turned by
// -bodyAngle into the body's frame, times travel × eased. z is 0; a point on the centre gives
// the rest position.
// The world point where a pupil's sprite is drawn: its object's position plus the sprite's
// offset, turned with the object.
engine::Vec3 pupilCentre(const engine::SceneObject& eye);
engine::Vec3 pupilShift(engine::Vec3 point, engine::Vec3 pupilCentre, float travel, float eased, float bodyAngle);

class HeroFigures {
 public:
  // Distance between the two figures along x.
  static constexpr float figureSpacing = 1600.0f;
  // Side of a figure's body picture and of its pupils.
  static constexpr float bodySize = 512.0f;
  static constexpr float pupilSize = 32.0f;
  // Height of the head above the body's centre at rest (the blink frames fit there).
  static constexpr float headHeight = 16.0f;

  HeroFigures() = default;
  // Ends the look task; the figures' objects belong to the scene.
  ~HeroFigures();
  HeroFigures(const HeroFigures&) = delete;
  HeroFigures& operator=(const HeroFigures&) = delete;

  // The menu set-up: takes any figures down, makes Tobbin's then Doviro's at world height y with
  // the selected hero's at x 0 and the other 1600 to its side, each with the padlock when
  // locked, and brings the live hero's figure to life (liveHero).
  void createMenuFigures(float y, int selectedHero, bool tobbinLocked, bool doviroLocked);
  // One figure "Hero_" + name at (x, y, 0), spawned; its head and eyes become the current
  // ones. Starts the look task unless it runs. Returns the body object.
  engine::ObjectPtr createTobbin(const std::string& name, float x, float y, bool locked);
  // Makes the pupils "eye1" and "eye2" under head and makes them current; eyeStare 0.
  void addEyesToHead(const engine::ObjectPtr& head);
  // Looks at a world point now: the stare is full, the pupils turn to it and hold it 2.5 s.
  void eyesLookAt(engine::Vec3 point);
  // Turns the current pupils towards point by the eased stare.
  void _eyesLookAt(engine::Vec3 point);
  // Once per GUI frame of the main menu: bobs the live head, and about once every 250 frames
  // blinks and glances at a random point. Draws from the engine's random source.
  void headUpdate();
  // Points the current head and eyes at the figure of hero (1 or 2); nothing while no figures.
  void bringToLife(int hero);
  // Takes the figures down (their objects destroyed, selectableHeros emptied), clears the
  // current head and eyes and ends the look task (remove).
  void destroyFigures();

  // The two figures, Tobbin's first; empty while none stand.
  std::vector<engine::ObjectPtr> selectableHeros;
  engine::AnimationPtr tobbinEyesBlinkAnim;
  // The figure that comes alive: its body, head and pupils.
  engine::ObjectPtr tobbinBody, tobbinHead, tobbinEye1, tobbinEye2;
  double eyeStare = 0.0;     // 0..1, how far the pupils turn towards the look point
  double lastLookTime = 0.0;  // world time of the last eyesLookAt
  std::optional<engine::Vec3> lastLookPoint;
  bool remove = false;  // true ends the look task

 private:
  void startLookTask();
  void stopLookTask();
  std::weak_ptr<frame::CThread> lookTask_;
};

}  // namespace entities
