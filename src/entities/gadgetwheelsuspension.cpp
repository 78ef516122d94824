#include "entities/gadgetwheelsuspension.h"

#include <cassert>

#include "frame/collider2d.h"
#include "engine/Engine.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "entities/gadgetlib.h"
#include "entities/gadgetrecord.h"
#include "entities/jointcomponent.h"
#include "frame/core.h"

namespace entities {

using nlohmann::json;

namespace {

constexpr float kPi = 3.14159265358979f;
// The strut's centre stands this share of its length above the wheel's centre.
constexpr float strutLift = 0.9f;

}  // namespace

int CGadgetWheelSuspension::strutCount_ = 0;

std::string CGadgetWheelSuspension::getName() const { return "CGadgetWheelSuspension"; }

const PropertyList& CGadgetWheelSuspension::getProperties() const {
  static const PropertyList list = joinProperties(
      {
          {"suspshader", PropertyType::String},
          {"dampingRatio", PropertyType::Float},
          {"frequencyHz", PropertyType::Float},
      },
      CGadgetWheel::getProperties());
  return list;
}

json CGadgetWheelSuspension::getProperty(const std::string& name) const {
  if (name == "dampingRatio" || name == "frequencyHz") return json();
  if (name == "suspshader" && suspSprite)
    return suspSprite->shader ? json(suspSprite->shader->name) : json();
  return CGadgetWheel::getProperty(name);
}

void CGadgetWheelSuspension::setProperty(const std::string& name, const json& a, double b, double c) {
  if (name == "dampingRatio" || name == "frequencyHz") return;
  if (name == "suspshader" && suspSprite) {
    suspSprite->shader = frame::core::getShader(a.is_string() ? a.get<std::string>() : "");
    return;
  }
  CGadgetWheel::setProperty(name, a, b, c);
}

double CGadgetWheelSuspension::springDampingRatio() const {
  return def && def->dampingRatio ? *def->dampingRatio : defaultDampingRatio;
}

double CGadgetWheelSuspension::springFrequencyHz() const {
  return def && def->frequencyHz ? *def->frequencyHz : defaultFrequencyHz;
}

json CGadgetWheelSuspension::save() const {
  json r = CGadgetWheel::save();
  if (def && def->frequencyHz) r["frequencyHz"] = *def->frequencyHz;
  if (def && def->dampingRatio) r["dampingRatio"] = *def->dampingRatio;
  if (suspSprite && suspSprite->shader) r["suspshader"] = suspSprite->shader->name;
  return r;
}

void CGadgetWheelSuspension::load(const json& record, const std::optional<std::string>& name) {
  CGadget::load(record, name);
  buildWheel(record, name);
  const float size = diameter();
  suspRestLen_ = size * 0.75f;

  auto strut = engine::Engine::instance().components().make<engine::Sprite>("Sprite");
  strut->size = {size, suspRestLen_};
  strut->shader = frame::core::getShader(optionalText(record, "suspshader").value_or("white"));
  strut->offset = {0.0f, strutLift * suspRestLen_};
  suspObject = engine::SceneObject::create("suspension");
  suspSprite = suspObject->add(std::move(strut));
  so->addChild(suspObject);
  frame::core::spawnObject(so);
  makeWeldObject(record);
}

void CGadgetWheelSuspension::makeWeldObject(const json& record) {
  engine::ComponentRegistry& registry = engine::Engine::instance().components();
  const float size = diameter();
  auto marker = registry.make<frame::CCollider2D>("CCollider2D");
  marker->setBox({size, size});
  marker->setDensity(collider->density());
  marker->setCategoryBits(collider->categoryBits());
  marker->setMaskBits(collider->maskBits());
  // The marker only answers overlap tests, so it stays put and pushes nothing. Solid, it would
  // shove the wheel and the frame it overlaps whenever another part holds the wheel rigidly
  // and the marker stays.
  marker->setSensor(true);
  auto markerBody = registry.make<engine::RigidBody>("RigidBody");
  markerBody->setDynamic(false);

  weldObject = engine::SceneObject::create("weldObject");
  weldObject->add(std::move(marker));
  weldObject->add(std::move(markerBody));
  so->addChild(weldObject);
  const float r = static_cast<float>(numberOr(record, "rotation", 0.0));
  const engine::Vec2 end = engine::rotate({0.0f, suspRestLen_}, r);
  const engine::Vec3 centre = so->worldPosition();
  weldObject->setWorldPosition({centre.x + end.x, centre.y + end.y, centre.z});
  weldObject->prepare();
  weldObject->enterScene();
}

engine::RigidBody* CGadgetWheelSuspension::overlapBody() const {
  if (weldObject)
    if (auto* markerBody = weldObject->get<engine::RigidBody>()) return markerBody;
  return body;
}

engine::JointDef CGadgetWheelSuspension::jointTo(CGadget& partner, float threshold) const {
  // The partner is the frame the axis is fixed in; the wheel slides along it.
  engine::JointDef wheel;
  wheel.kind = engine::JointKind::wheel;
  wheel.bodyA = partner.body;
  wheel.bodyB = body;
  wheel.anchor = body->position();
  wheel.axis = engine::rotate({0.0f, 1.0f}, so->worldAngle());
  wheel.frequencyHz = static_cast<float>(springFrequencyHz());
  wheel.dampingRatio = static_cast<float>(springDampingRatio());
  wheel.breakThreshold = threshold;
  return wheel;
}

engine::ObjectPtr CGadgetWheelSuspension::weldOn(CGadget& partner) {
  engine::ObjectPtr jointObject = CGadgetWheel::weldOn(partner);
  if (!jointObject) return nullptr;
  assert(CJointComponent::find(*jointObject, "weld") && "a wheel's joint object holds its joint");
  jointObject_ = jointObject;
  moveStrutOnto(partner);
  if (weldObject) {
    so->removeChild(weldObject.get());
    frame::core::destroy(weldObject);
    weldObject.reset();
  }
  return jointObject;
}

void CGadgetWheelSuspension::moveStrutOnto(CGadget& partner) {
  // Where the strut is drawn now, in world axes: on the wheel at the first join, on its former
  // partner when an unwelded wheel joins again.
  const float holderAngle = suspObject->worldAngle();
  const engine::Vec3 holder = suspObject->worldPosition();
  const engine::Vec2 o = engine::rotate(suspSprite->offset, holderAngle);
  const float strutAngle = holderAngle + suspSprite->rotation * kPi / 180.0f;
  const float partnerAngle = partner.so->worldAngle();
  const engine::Vec3 p = partner.so->worldPosition();
  // v points from the partner's origin to the strut's centre in world axes; the sprite's
  // offset is turned with its object, so it is kept in the partner's frame.
  const engine::Vec2 v{holder.x - p.x + o.x, holder.y - p.y + o.y};
  suspSpriteOffset = engine::rotate(v, -partnerAngle);
  suspAngle_ = strutAngle - partnerAngle;

  suspObject->setName("suspension" + std::to_string(strutCount_++));
  partner.so->addChild(suspObject);  // off its holder, which leaves it out of the scene
  suspObject->setPosition({});
  suspObject->setAngle(0.0f);
  if (partner.so->inScene()) suspObject->enterScene();
  suspSprite->offset = suspSpriteOffset;
  suspSprite->rotation = suspAngle_ * 180.0f / kPi;
}

const engine::Joint* CGadgetWheelSuspension::joint() const {
  const engine::ObjectPtr object = jointObject_.lock();
  const CJointComponent* weld = object ? CJointComponent::find(*object, "weld") : nullptr;
  return weld ? weld->joint() : nullptr;
}

void CGadgetWheelSuspension::doUpdateFixed(double) {
  const engine::Joint* wheelJoint = joint();
  if (!wheelJoint) return;
  const float t = wheelJoint->translation() * 0.5f;
  suspSprite->size = {suspSprite->size.x, suspRestLen_ - t};
  // Along the strut, which is the partner's y axis when the two were joined unturned.
  const engine::Vec2 shift = engine::rotate({0.0f, t}, suspAngle_);
  suspSprite->offset = suspSpriteOffset + shift;
}

}  // namespace entities
