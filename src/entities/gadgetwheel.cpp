/*
 * Builds a round craft part from a JSON record, answers and writes back its properties, and joins
 * it to one other part. Loading runs the base load, then buildWheel, then the spawn; saving and
 * joining need the object this makes. weldOn gets its joint definition from the virtual jointTo,
 * so a derived wheel can change the kind of joint and keep the checks. A weldCount above zero
 * refuses a further join.
 */
#include "entities/gadgetwheel.h"

#include <cassert>

#include "frame/collider2d.h"
#include "engine/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "entities/bodypart.h"
#include "entities/gadgetrecord.h"
#include "entities/jointcomponent.h"
#include "frame/core.h"

namespace entities {

using nlohmann::json;

std::string CGadgetWheel::getName() const { return "CGadgetWheel"; }

bool CGadgetWheel::isWheelClass(const std::string& className) {
  return className == "CGadgetWheel" || className == "CGadgetWheelSuspension";
}

const PropertyList& CGadgetWheel::getProperties() const {
  // Built on the first call and shared by all wheels, so the returned reference stays good.
  static const PropertyList list = joinProperties(
      joinProperties(bodyPartProperties(ShapeProperty::answered), {{"angularDamping", PropertyType::Float}}),
      CGadget::getProperties());
  return list;
}

json CGadgetWheel::getProperty(const std::string& name) const {
  // Before loading there is no body or collider to read, so the base answers alone. Afterwards the
  // shared body-part properties come first, then the damping, then the base.
  if (!so) return CGadget::getProperty(name);
  if (std::optional<json> shared = bodyPartProperty(*this, name, ShapeProperty::answered)) return *shared;
  if (name == "angularDamping") return recordNumber(body->angularDamping());
  return CGadget::getProperty(name);
}

void CGadgetWheel::setProperty(const std::string& name, const json& a, double b, double c) {
  if (!so) return CGadget::setProperty(name, a, b, c);
  if (setBodyPartProperty(*this, name, a, b, ShapeProperty::answered)) return;
  // A value set here changes the live body and is written by save(), but buildWheel sets the
  // damping by class again on the next load.
  if (name == "angularDamping")
    body->setAngularDamping(propertyFloat(a));
  else
    CGadget::setProperty(name, a, b, c);
}

// No size is stored: the collider was built from {size, size}, so its x extent is the diameter.
float CGadgetWheel::diameter() const { return colliderExtent(*collider).x; }

json CGadgetWheel::save() const {
  assert(so && "only a loaded wheel has a record");
  json r = CGadget::save();
  saveBodyPart(*this, r);
  r["size"] = recordNumber(diameter());
  const engine::Vec3 p = so->worldPosition();
  r["position"] = vectorRecord(engine::Vec2{p.x, p.y});
  r["angularDamping"] = recordNumber(body->angularDamping());
  if (weldStrength) r["weldStrength"] = *weldStrength;
  return r;
}

void CGadgetWheel::buildWheel(const json& record, const std::optional<std::string>& name) {
  const float size = static_cast<float>(requireNumber(record, "size"));
  BodyPartBuild build = recordBuild(record, {size, size}, {size, size}, wheelCategory);
  // Wheels are round, always dynamic and always drawn; the record's "angularDamping" is
  // catalogue data, not read.
  build.circle = true;
  build.dynamic = true;
  build.sprite = true;
  buildBodyPart(*this, objectName(record, name), build);
  // A record without a class compares unequal and gets 0, like any class other than the bike
  // wheel's.
  body->setAngularDamping(optionalText(record, "class") == "WheelBike" ? 1.0f : 0.0f);
  placeBodyPart(*this, record);
}

void CGadgetWheel::load(const json& record, const std::optional<std::string>& name) {
  CGadget::load(record, name);
  buildWheel(record, name);
  // Spawned last, so the object enters the scene with its damping and placement already set.
  frame::core::spawnObject(so);
}

engine::JointDef CGadgetWheel::jointTo(CGadget& partner, float threshold) const {
  engine::JointDef joint;
  joint.kind = engine::JointKind::revolute;
  joint.bodyA = body;
  joint.bodyB = partner.body;
  joint.anchor = body->position();
  joint.breakThreshold = threshold;
  return joint;
}

engine::ObjectPtr CGadgetWheel::weldOn(CGadget& partner) {
  // Both refusals come before the assert and before anything is created, so a refused join changes
  // nothing and does not need loaded parts.
  if (weldCount > 0) return nullptr;
  if (isWheelClass(partner.getName())) return nullptr;
  assert(so && body && partner.so && partner.body && "both parts are loaded");
  engine::Engine& engine = engine::Engine::instance();
  engine::ObjectPtr jointObject = engine::SceneObject::create("Weld");
  const engine::Vec3 at = so->worldPosition();
  jointObject->setPosition(at);
  jointObject->add(std::make_unique<CJointComponent>(
      "weld", so->name(), partner.so->name(),
      engine.physics().createJoint(jointTo(partner, static_cast<float>(combineStrength(partner))))));
  frame::core::spawnObject(jointObject);

  // Both first colliders get the same group index; a part without a collider is passed over.
  if (frame::CCollider2D* mine = firstCollider()) mine->setGroupIndex(weldedGroup);
  if (frame::CCollider2D* theirs = partner.firstCollider()) theirs->setGroupIndex(weldedGroup);
  ++weldCount;
  return jointObject;
}

}  // namespace entities
