#pragma once
// A wheel on a sprung strut. Unjoined, the strut picture stands above the wheel and a marker
// object "weldObject" at the strut's far end is the body the craft tests for overlaps. Joining
// makes a wheel joint that lets the wheel slide along the strut against a spring, moves the
// strut picture onto the partner and drops the marker; each fixed step then stretches and
// shrinks the strut as the spring works.
//
// The strut picture lives on a child object "suspension" of the wheel (component objects of
// the engine cannot change owner), which moves under the partner as "suspension" + n on joining,
// n counting the joins of every suspension wheel, so that several struts can hang on one part.

#include <memory>
#include <optional>
#include <string>

#include "entities/gadgetoperations.h"
#include "entities/gadgetwheel.h"

namespace engine {
class Joint;
}

namespace entities {

class CGadgetWheelSuspension : public CGadgetWheel, public GadgetDoUpdateFixed {
 public:
  // Spring of a wheel whose catalogue entry names none.
  static constexpr double defaultDampingRatio = 0.7;
  static constexpr double defaultFrequencyHz = 10.0;

  std::string getName() const override;
  const PropertyList& getProperties() const override;
  // Adds suspshader (the strut's shader); dampingRatio and frequencyHz answer none and ignore
  // sets: the spring comes from the catalogue entry.
  nlohmann::json getProperty(const std::string& name) const override;
  void setProperty(const std::string& name, const nlohmann::json& a, double b = 0.0, double c = 0.0) override;
  // The plain wheel's record plus suspshader and, when the catalogue entry has them,
  // frequencyHz and dampingRatio.
  nlohmann::json save() const override;
  // Needs "size" (the diameter). Spawns the wheel with its strut and its marker.
  void load(const nlohmann::json& record, const std::optional<std::string>& name = std::nullopt) override;
  // The wheel joint (see the plain wheel for when there is none); moves the strut onto the
  // partner and drops the marker. Not during a physics callback.
  engine::ObjectPtr weldOn(CGadget& partner) override;
  // Fits the strut to the spring's travel; nothing before the wheel is joined.
  void doUpdateFixed(double dt) override;
  // The marker's body until the wheel is joined, then the wheel's.
  engine::RigidBody* overlapBody() const override;

  // The spring this wheel gets: its catalogue entry's, else the defaults.
  double springDampingRatio() const;
  double springFrequencyHz() const;
  // The strut's rest length, 3/4 of the diameter, world units.
  float suspRestLen() const { return suspRestLen_; }

  // The strut picture (on the wheel until joined, then on the partner) and its object.
  engine::Sprite* suspSprite = nullptr;
  engine::ObjectPtr suspObject;
  // The marker at the strut's far end; null once joined.
  engine::ObjectPtr weldObject;
  // The wheel joint once made, while its joint object lasts; null before.
  const engine::Joint* joint() const;
  // The strut's offset on the partner, in the partner's frame, once joined.
  engine::Vec2 suspSpriteOffset;

 protected:
  engine::JointDef jointTo(CGadget& partner, float threshold) const override;

 private:
  void makeWeldObject(const nlohmann::json& record);
  void moveStrutOnto(CGadget& partner);

  // The object holding the wheel joint; the craft owns it.
  std::weak_ptr<engine::SceneObject> jointObject_;
  float suspRestLen_ = 0.0f;
  // The strut's angle against its partner's frame, radians, once joined.
  float suspAngle_ = 0.0f;
  // Joins of every suspension wheel so far, naming the struts on their partners.
  static int strutCount_;
};

}  // namespace entities
