/*
 * Builds a craft part with one body from a record, answers for its properties and welds it to a
 * partner. load lets the shared body-part helpers make the object, body and collider, sets
 * placement and damping, and spawns last; property calls and save then work on those live
 * components and leave other names to the base. weldOn needs both parts loaded: it wraps a joint
 * in a scene object of its own, puts the two colliders in one group and may hang a knock handler
 * on the partner's collider, which shares a small state with this part.
 */
#include "entities/gadgetstruct.h"

#include <array>
#include <cassert>
#include <cmath>

#include "frame/collider2d.h"
#include "engine/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "entities/bodypart.h"
#include "entities/gadgetlib.h"
#include "entities/gadgetrecord.h"
#include "entities/jointcomponent.h"
#include "frame/core.h"
#include "frame/effects.h"
#include "frame/sound.h"

namespace entities {

using nlohmann::json;

namespace {

// Knocks closer together than this are one knock; after this many the part keeps quiet.
constexpr double knockInterval = 0.05;
// The handler tests for more than this number, so counts 0 to 10 still sound and the eleventh
// knock is the last.
constexpr int knockLimit = 10;
// Reached at an impulse of about 0.29, since 1 − e^(−1.5 × 0.287) ≈ 0.35; weaker contacts stay
// silent.
constexpr double knockThreshold = 0.35;

}  // namespace

std::string CGadgetStruct::getName() const { return "CGadgetStruct"; }

const PropertyList& CGadgetStruct::getProperties() const {
  static const PropertyList list =
      joinProperties(joinProperties(bodyPartProperties(ShapeProperty::answered),
                                    {
                                        {"weldStrength", PropertyType::Float},
                                        {"linearDamping", PropertyType::Float},
                                        {"angularDamping", PropertyType::Float},
                                    }),
                     CGadget::getProperties());
  return list;
}

json CGadgetStruct::getProperty(const std::string& name) const {
  if (!so) return CGadget::getProperty(name);
  if (std::optional<json> shared = bodyPartProperty(*this, name, ShapeProperty::answered)) return *shared;
  if (name == "linearDamping") return recordNumber(body->linearDamping());
  if (name == "angularDamping") return recordNumber(body->angularDamping());
  return CGadget::getProperty(name);
}

void CGadgetStruct::setProperty(const std::string& name, const json& a, double b, double c) {
  if (!so) return CGadget::setProperty(name, a, b, c);
  if (setBodyPartProperty(*this, name, a, b, ShapeProperty::answered)) return;
  if (name == "linearDamping")
    body->setLinearDamping(propertyFloat(a));
  else if (name == "angularDamping")
    body->setAngularDamping(propertyFloat(a));
  else
    CGadget::setProperty(name, a, b, c);
}

json CGadgetStruct::save() const {
  assert(so && "only a loaded part has a record");
  json r = CGadget::save();
  saveBodyPart(*this, r);
  r["shape"] = getPropertyAsString("shape");
  const engine::Vec2 size = colliderExtent(*collider);
  // Undoes the inset that load took off, so a collider 84 wide is saved as 100 and repeated saving
  // and loading does not shrink the part.
  r["size"] = vectorRecord(engine::Vec2{size.x + colliderInset, size.y + colliderInset});
  r["position"] = vectorRecord(so->worldPosition());
  r["linearDamping"] = recordNumber(body->linearDamping());
  r["angularDamping"] = recordNumber(body->angularDamping());
  if (!body->dynamic()) r["static"] = true;
  if (weldStrength) r["weldStrength"] = *weldStrength;
  return r;
}

void CGadgetStruct::load(const json& record, const std::optional<std::string>& name) {
  CGadget::load(record, name);
  const engine::Vec2 size = requireVec2(record, "size");
  // The collider gets the reduced size and the picture the full one: a record of 100 × 50 gives an
  // 84 × 34 collider.
  buildBodyPart(*this, objectName(record, name),
                recordBuild(record, {size.x - colliderInset, size.y - colliderInset}, size, structualCategory));
  placeBodyPart(*this, record);
  body->setLinearDamping(static_cast<float>(numberOr(record, "linearDamping", 0.01)));
  body->setAngularDamping(static_cast<float>(numberOr(record, "angularDamping", 0.01)));
  frame::core::spawnObject(so);
}

bool CGadgetStruct::weldsRigidly(const std::string& className) {
  // Matched against the exact text of getName, not by inheritance, so a subclass of CGadgetStruct
  // with a name of its own is not welded this way unless it is listed here.
  static const std::array<const char*, 8> names = {
      "CGadgetStruct", "CGadgetThrust", "CGadgetTurbine", "CGadgetSodacan",
      "CGadgetPropeller", "CGadgetTail", "CGadgetWing", "CGadgetWheelSuspension"};
  for (const char* n : names)
    if (className == n) return true;
  return false;
}

// An impulse of 0.2 gives 1 − e^(−0.3) ≈ 0.26 and one of 1 gives about 0.78; the result approaches
// 1 but does not pass it, so it can serve as a volume.
double CGadgetStruct::knockLoudness(double impulse) { return 1.0 - std::exp(-0.0125 * 120.0 * impulse); }

engine::ObjectPtr CGadgetStruct::weldOn(CGadget& partner) {
  if (!weldsRigidly(partner.getName())) {
    // The partner joins its own way (a wheel), or not at all (the hero, props). Two parts that
    // both hand over (horns, stars, clouds) stay apart.
    if (!weldsRigidly(getName())) return nullptr;
    // The roles swap once at most: this part's own name has just passed the test, so a star that
    // inherits this method finds a listed partner and makes the weld itself instead of handing it
    // back.
    return partner.weldOn(*this);
  }
  assert(so && body && partner.so && partner.body && "both parts are loaded");
  engine::Engine& engine = engine::Engine::instance();
  engine::JointDef joint;
  joint.kind = engine::JointKind::weld;
  joint.bodyA = body;
  joint.bodyB = partner.body;
  // Halfway between the two body positions: bodies at x 0 and x 100 are joined at x 50.
  joint.anchor = (body->position() + partner.body->position()) * 0.5f;
  joint.breakThreshold = static_cast<float>(combineStrength(partner));
  engine::ObjectPtr jointObject = engine::SceneObject::create("Weld");
  jointObject->add(std::make_unique<CJointComponent>("weld", so->name(), partner.so->name(),
                                                     engine.physics().createJoint(joint)));
  frame::core::spawnObject(jointObject);

  if (frame::CCollider2D* mine = firstCollider()) mine->setGroupIndex(weldedGroup);
  frame::CCollider2D* theirs = partner.firstCollider();
  if (theirs) theirs->setGroupIndex(weldedGroup);
  ++weldCount;

  if (def && def->knockSoundEffect && frame::findEffect(*def->knockSoundEffect) && theirs) {
    // A new weld replaces the state. Once nothing else holds the old one, the handler on an
    // earlier partner can no longer lock it and falls silent, and the new count starts at 0.
    knock_ = std::make_shared<KnockState>(KnockState{*def->knockSoundEffect, 0.0, 0});
    // Runs inside the physics step: it only plays a sound. A weak reference, since the
    // partner's collider may outlive this part.
    theirs->postSolve = [weak = std::weak_ptr<KnockState>(knock_)](frame::CCollider2D&,
                                                                    const engine::ContactInfo& contact) {
      const std::shared_ptr<KnockState> k = weak.lock();
      if (!k) return;
      const double now = engine::Engine::instance().worldTime();
      if (now - k->lastSoundPlayedTime < knockInterval || k->soundCount > knockLimit) return;
      const double loudness = knockLoudness(contact.normalImpulse);
      // Leaves before the time and count are updated, so a contact too soft to hear neither uses
      // up a knock nor delays the next one.
      if (loudness <= knockThreshold) return;
      frame::sound().playWithParams(k->effect, static_cast<float>(loudness));
      k->lastSoundPlayedTime = now;
      ++k->soundCount;
    };
  }
  return jointObject;
}

}  // namespace entities
