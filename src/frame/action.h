#pragma once
// Actions: short animations that drive one value of a target from its value at start to a goal
// over a duration, shaped by an easing curve. Each run is a task of mthread() that writes the
// value once per frame; the action's finish signal is raised at the end of every run.
//
// Time is world time minus the frame fraction, both from mthread(), at both ends of the
// measure. A run first takes its start time at the pass after start and changes the value from
// the pass after that on; in the frame in which the duration is reached the value is set
// exactly to the goal.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/scene/SceneObject.h"
#include "frame/easing.h"
#include "frame/tasksignal.h"
#include "frame/taskthread.h"

namespace engine {
class Component;
class ComponentRegistry;
}  // namespace engine

namespace frame {

class CAction {
 public:
  // duration in seconds.
  explicit CAction(double duration, Easing easing = EASING_NONE);
  // Kills the action's runs (their code refers to the action); finish is not raised then.
  virtual ~CAction();
  CAction(const CAction&) = delete;
  CAction& operator=(const CAction&) = delete;

  // Starts a run from the target's current value; a run still in progress is stopped first and
  // updates nothing more. Returns finish, or null (and starts nothing) without a target.
  CSignal* start();
  // Ends the current run early: the value stays where it is, finish is raised at the run's
  // next wake. Nothing without an active run.
  void stop();
  // True from start until the run ends or is stopped.
  bool active() const { return active_; }

  double duration;
  Easing easing;
  // Raised at the end of every run; the same signal for all of them.
  CSignal finish;

 protected:
  virtual bool hasTarget() const = 0;
  // Takes the start value from the target.
  virtual void updateSetup() = 0;
  // Writes the value for progress p into the target.
  virtual void update(double p) = 0;
  // The name of a run's task.
  virtual std::string taskName() const { return "CMoveAction"; }

 private:
  void runTask(std::uint64_t run);
  bool isCurrent(std::uint64_t run) const { return active_ && run_ == run; }
  bool active_ = false;
  std::uint64_t run_ = 0;  // identifies the current run; earlier runs see it change
  std::vector<std::weak_ptr<CThread>> runs_;
};

// What property animations and size actions drive: members read and written by name.
class PropertyTarget {
 public:
  virtual ~PropertyTarget() = default;
  // The member's value; nil when there is no such member.
  virtual engine::Value get(const std::string& name) const = 0;
  // False when there is no such member or the value does not fit it.
  virtual bool set(const std::string& name, const engine::Value& value) = 0;
};

// A component's members as its class registered them. Keeps the component's scene object (and
// so the component) alive.
class ComponentProperties : public PropertyTarget {
 public:
  ComponentProperties(engine::Component& component, const engine::ComponentRegistry& registry);
  engine::Value get(const std::string& name) const override;
  bool set(const std::string& name, const engine::Value& value) override;

 private:
  engine::ObjectPtr keep_;
  engine::Component& component_;
  const engine::ComponentRegistry& registry_;
};

// A scene object's "position" (a 3D vector; a 2D value sets x and y) and "angle" (radians).
class ObjectProperties : public PropertyTarget {
 public:
  explicit ObjectProperties(engine::ObjectPtr object);
  engine::Value get(const std::string& name) const override;
  bool set(const std::string& name, const engine::Value& value) override;

 private:
  engine::ObjectPtr object_;
};

// A component's members through the engine's registry; null for a null component.
std::shared_ptr<PropertyTarget> componentTarget(engine::Component* component);

}  // namespace frame
