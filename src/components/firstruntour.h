#pragma once
// The guided tour of a player's first run, in a task of the scheduler: the world holds still
// while the controller's peep-hole points at the craft, its two rockets and their buttons in
// turn and text bubbles explain the controls, each waiting for a tap. The state stays "flight";
// `tutor` of the game state is true while it runs. Main thread only.

#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "frame/taskthread.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace frame {

class CAction;
class CMenuController;

class FirstRunTour {
 public:
  explicit FirstRunTour(CMenuController& game);
  ~FirstRunTour();
  FirstRunTour(const FirstRunTour&) = delete;
  FirstRunTour& operator=(const FirstRunTour&) = delete;

  // Starts the tour (no gravity; `tutor` keeps the parts from acting). At its end tutorPlayed
  // of the saved game is true and flight gravity is back. Needs the craft loaded, with its hero
  // and two buttons; without them it logs so and the run goes on.
  void launch();
  // Stops a tour that is still running (the run ended under it): its task ends, its bubble
  // goes, the peep-hole hides and `tutor` is false; tutorPlayed stays as it was, so the next
  // run shows the tour again. Nothing when no tour runs.
  void end();

 private:
  void run(const std::weak_ptr<engine::SceneObject>& self);
  // Animates the peep-hole towards the GUI point `to` and the radius, those given, over seconds.
  void peep(std::optional<engine::Vec2> to, std::optional<float> radius, double seconds, double (*easing)(double));

  CMenuController& game_;
  std::unique_ptr<CAction> center_, radius_, camera_;
  ThreadPtr task_;
  std::weak_ptr<engine::SceneObject> bubble_;  // the bubble the tour shows now
};

}  // namespace frame
