#pragma once
// The actions of the game: moves and turns of scene objects, sizes, and any numeric or vector
// member by name.

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Value.h"
#include "engine/scene/SceneObject.h"
#include "frame/action.h"

namespace frame {

// Moves a scene object's position to a 3D goal.
class CMoveAction : public CAction {
 public:
  CMoveAction(engine::ObjectPtr target, engine::Vec3 to, double duration, Easing easing = EASING_NONE);
  engine::ObjectPtr target;
  engine::Vec3 to;

 protected:
  bool hasTarget() const override { return target != nullptr; }
  void updateSetup() override;
  void update(double p) override;

 private:
  engine::Vec3 start_;
};

// Moves a scene object's x and y to a 2D goal; z stays.
class CMoveAction2 : public CAction {
 public:
  CMoveAction2(engine::ObjectPtr target, engine::Vec2 to, double duration, Easing easing = EASING_NONE);
  engine::ObjectPtr target;
  engine::Vec2 to;

 protected:
  bool hasTarget() const override { return target != nullptr; }
  void updateSetup() override;
  void update(double p) override;

 private:
  engine::Vec2 start_;
};

// Turns a scene object to a goal angle in radians, evenly.
class CRotateAction : public CAction {
 public:
  CRotateAction(engine::ObjectPtr target, double to, double duration);
  engine::ObjectPtr target;
  double to;

 protected:
  bool hasTarget() const override { return target != nullptr; }
  void updateSetup() override;
  void update(double p) override;

 private:
  double start_ = 0.0;
};

// Animates the target's member `property`: a number, or a vector whose x and y (2D value) or
// x, y and z (3D or 4D value: a colour keeps its fourth component) follow the curve. A target
// without that member is warned about at construction; a run on it, or with a goal of another
// kind than the member, fails as a task error.
class CAnimatePropertyAction : public CAction {
 public:
  CAnimatePropertyAction(std::shared_ptr<PropertyTarget> target, std::string property, engine::Value to,
                         double duration, Easing easing = EASING_NONE);
  // A component's registered members, through the engine's registry.
  CAnimatePropertyAction(engine::Component* target, std::string property, engine::Value to, double duration,
                         Easing easing = EASING_NONE);
  std::shared_ptr<PropertyTarget> target;
  std::string property;
  engine::Value to;

 protected:
  bool hasTarget() const override { return target != nullptr; }
  void updateSetup() override;
  void update(double p) override;
  std::string taskName() const override { return property; }

 private:
  enum class Kind { Unknown, Number, Vector2, Vector3, Vector4 };
  Kind kind_ = Kind::Unknown;
  double startNumber_ = 0.0;
  engine::Vec3 startVector_;
};

// Animates the target's 2D "size" (a sprite's or a GUI element's) to a goal size.
class CSizeAction2 : public CAnimatePropertyAction {
 public:
  CSizeAction2(std::shared_ptr<PropertyTarget> target, engine::Vec2 to, double duration,
               Easing easing = EASING_NONE);

 protected:
  std::string taskName() const override { return "CMoveAction"; }
};

}  // namespace frame
