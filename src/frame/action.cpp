/*
 * Runs timed actions as scheduler tasks and supplies the property targets they can write to.
 * start() numbers the run and spawns a task that feeds eased progress to update() and signals
 * finish at the end, also when the run was stopped; stop() itself only lowers a flag.
 */
#include "frame/action.h"

#include <cassert>
#include <utility>

#include "engine/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "frame/mthread.h"

namespace frame {

CAction::CAction(double duration, Easing easing) : duration(duration), easing(easing) {}

// The tasks hold a bare pointer to the action, so unfinished ones are killed with it.
CAction::~CAction() {
  for (const auto& weak : runs_)
    if (ThreadPtr task = weak.lock(); task && task->state() != CThread::State::Finished) mthread().kill(task);
}

CSignal* CAction::start() {
  if (!hasTarget()) return nullptr;
  if (active_) stop();
  active_ = true;
  // The number lets a task from an earlier start see that it has been replaced.
  const std::uint64_t run = ++run_;
  updateSetup();
  std::erase_if(runs_, [](const std::weak_ptr<CThread>& t) { return t.expired(); });
  runs_.push_back(mthread().newThread(taskName(), [this, run] { runTask(run); }));
  return &finish;
}

void CAction::stop() { active_ = false; }

void CAction::runTask(std::uint64_t run) {
  Scheduler& tasks = mthread();
  const auto time = [&tasks] { return tasks.now() - tasks.frameFraction(); };
  const double t0 = time();
  double elapsed = 0.0;
  do {
    tasks.yield();
    if (isCurrent(run)) {
      elapsed = time() - t0;
      // A zero duration is over at once; dividing would feed the target a NaN.
      const double p = duration > 0.0 ? elapsed / duration : 1.0;
      // With a duration of 2, an elapsed 0.5 gives 0.25. The last pass may go beyond 1.
      update(easing(p));
    }
  } while (elapsed < duration && isCurrent(run));
  if (isCurrent(run)) {
    // Lowered before the last update, so that a start() made inside it is not undone. The plain
    // 1.0 then sets the exact end, bypassing the easing.
    active_ = false;
    update(1.0);
  }
  // Nothing of the action is touched after this: a waiter may destroy it.
  tasks.signal(&finish);
}

// Holding the object keeps it alive as long as this target.
ComponentProperties::ComponentProperties(engine::Component& component, const engine::ComponentRegistry& registry)
    : keep_(component.object() ? component.object()->shared() : nullptr), component_(component), registry_(registry) {}

engine::Value ComponentProperties::get(const std::string& name) const { return registry_.get(component_, name); }

bool ComponentProperties::set(const std::string& name, const engine::Value& value) {
  return registry_.set(component_, name, value);
}

ObjectProperties::ObjectProperties(engine::ObjectPtr object) : object_(std::move(object)) { assert(object_); }

engine::Value ObjectProperties::get(const std::string& name) const {
  if (name == "position") return object_->position();
  if (name == "angle") return static_cast<double>(object_->angle());
  return {};
}

bool ObjectProperties::set(const std::string& name, const engine::Value& value) {
  if (name == "position") {
    if (const auto* p = value.as<engine::Vec3>()) {
      object_->setPosition(*p);
      return true;
    }
    // A 2D position keeps the object's present z.
    if (const auto* p = value.as<engine::Vec2>()) {
      object_->setPosition({p->x, p->y, object_->position().z});
      return true;
    }
    return false;
  }
  if (name == "angle") {
    if (const auto* a = value.as<double>()) {
      object_->setAngle(static_cast<float>(*a));
      return true;
    }
  }
  return false;
}

std::shared_ptr<PropertyTarget> componentTarget(engine::Component* component) {
  if (!component) return nullptr;
  return std::make_shared<ComponentProperties>(*component, engine::Engine::instance().components());
}

}  // namespace frame
