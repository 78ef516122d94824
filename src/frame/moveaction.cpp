/*
 * Animates positions, angles and named properties by blending from a start value to a goal. In
 * each action updateSetup() captures the start from the target, and update(p) then writes the
 * blend for progress p, so the setup has to come first. The property action also records there
 * which kind of value it found, and update() chooses its arithmetic by that kind.
 */
#include "frame/moveaction.h"

#include <stdexcept>
#include <utility>

#include "frame/vectormath.h"
#include "platform/Log.h"

namespace frame {

namespace {

// The goal's x, y and, when it has one, z.
struct GoalVector {
  // For a 2D goal z is filled with 0 and hasZ stays false, so the filler can be told from a real
  // z.
  engine::Vec3 v;
  bool hasZ = false;
  bool ok = false;
};

// Anything but a vector leaves ok and hasZ false; a 4D goal loses its fourth component.
GoalVector goalVector(const engine::Value& to) {
  if (const auto* g = to.as<engine::Vec2>()) return {{g->x, g->y, 0.0f}, false, true};
  if (const auto* g = to.as<engine::Vec3>()) return {*g, true, true};
  if (const auto* g = to.as<engine::Vec4>()) return {{g->x, g->y, g->z}, true, true};
  return {};
}

}  // namespace

CMoveAction::CMoveAction(engine::ObjectPtr target, engine::Vec3 to, double duration, Easing easing)
    : CAction(duration, easing), target(std::move(target)), to(to) {}

// The start is read here and not in the constructor, so the move begins where the target stands at
// setup.
void CMoveAction::updateSetup() { start_ = copyVec(target->position()); }

void CMoveAction::update(double p) {
  engine::Vec3 work;
  lerp(work, start_, to, static_cast<float>(p));
  target->setPosition(work);
}

CMoveAction2::CMoveAction2(engine::ObjectPtr target, engine::Vec2 to, double duration, Easing easing)
    : CAction(duration, easing), target(std::move(target)), to(to) {}

void CMoveAction2::updateSetup() { start_ = copyVec2(target->position()); }

void CMoveAction2::update(double p) {
  // Read afresh on each update, so a z changed by other code during the move is kept.
  engine::Vec3 position = target->position();
  lerp2(position, start_, to, static_cast<float>(p));
  target->setPosition(position);
}

CRotateAction::CRotateAction(engine::ObjectPtr target, double to, double duration)
    : CAction(duration, EASING_NONE), target(std::move(target)), to(to) {}

void CRotateAction::updateSetup() { start_ = target->angle(); }

// A plain blend of the numbers: from 1 to 3 at p = 0.25 the angle is 1.5. It takes no shorter way
// round the circle, so going from 6.2 to 0 turns back through nearly a full turn.
void CRotateAction::update(double p) { target->setAngle(static_cast<float>(start_ * (1.0 - p) + to * p)); }

CAnimatePropertyAction::CAnimatePropertyAction(std::shared_ptr<PropertyTarget> target, std::string property,
                                               engine::Value to, double duration, Easing easing)
    : CAction(duration, easing), target(std::move(target)), property(std::move(property)), to(std::move(to)) {
  // The members are named through this because the parameters of the same names have been moved
  // from. A null target passes without a warning.
  if (this->target && this->target->get(this->property).isNil())
    platform::logLine("WARNING: unknown property for target");
}

CAnimatePropertyAction::CAnimatePropertyAction(engine::Component* target, std::string property, engine::Value to,
                                               double duration, Easing easing)
    : CAnimatePropertyAction(componentTarget(target), std::move(property), std::move(to), duration, easing) {}

void CAnimatePropertyAction::updateSetup() {
  const engine::Value value = target->get(property);
  // Reset first, so that a value of no handled kind does not keep the kind found by an earlier
  // setup.
  kind_ = Kind::Unknown;
  if (const auto* n = value.as<double>()) {
    kind_ = Kind::Number;
    startNumber_ = *n;
  } else if (const auto* v = value.as<engine::Vec2>()) {
    kind_ = Kind::Vector2;
    startVector_ = {v->x, v->y, 0.0f};
  } else if (const auto* v = value.as<engine::Vec3>()) {
    kind_ = Kind::Vector3;
    startVector_ = *v;
  } else if (const auto* v = value.as<engine::Vec4>()) {
    kind_ = Kind::Vector4;
    startVector_ = copyVec(*v);
  }
}

void CAnimatePropertyAction::update(double p) {
  const float t = static_cast<float>(p);
  switch (kind_) {
    // Also reached when update() runs before any setup, as this is the initial kind.
    case Kind::Unknown:
      throw std::runtime_error("unknown property for target: " + property);
    case Kind::Number: {
      const auto* goal = to.as<double>();
      if (!goal) throw std::runtime_error("goal of " + property + " is not a number");
      target->set(property, startNumber_ * (1.0 - p) + *goal * p);
      return;
    }
    case Kind::Vector2: {
      // A 3D or 4D goal is accepted for a 2D member; only its x and y are used.
      const GoalVector goal = goalVector(to);
      if (!goal.ok) throw std::runtime_error("goal of " + property + " is not a vector");
      engine::Vec2 work;
      lerp2(work, startVector_, goal.v, t);
      target->set(property, work);
      return;
    }
    case Kind::Vector3:
    case Kind::Vector4: {
      const GoalVector goal = goalVector(to);
      // hasZ is false both for a 2D goal and for a value that is no vector, so one test refuses
      // both.
      if (!goal.hasZ) throw std::runtime_error("goal of " + property + " is not a 3D vector");
      engine::Vec3 work;
      lerp(work, startVector_, goal.v, t);
      if (kind_ == Kind::Vector3) {
        target->set(property, work);
      } else {
        // Only x, y and z move: the fourth component keeps whatever it holds now.
        const engine::Value now = target->get(property);
        // If the member no longer holds a 4D value, the fourth component is written as 0.
        const auto* current = now.as<engine::Vec4>();
        target->set(property, engine::Vec4{work.x, work.y, work.z, current ? current->w : 0.0f});
      }
      return;
    }
  }
}

// The goal is handed on as a 2D value, so a "size" that holds a 3D or 4D value makes update()
// throw.
CSizeAction2::CSizeAction2(std::shared_ptr<PropertyTarget> target, engine::Vec2 to, double duration, Easing easing)
    : CAnimatePropertyAction(std::move(target), "size", to, duration, easing) {}

}  // namespace frame
