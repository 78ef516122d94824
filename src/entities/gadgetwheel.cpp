#include "entities/gadgetwheel.h"

#include <cassert>

#include "components/collider2d.h"
#include "engine/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "entities/gadgetrecord.h"
#include "entities/jointcomponent.h"
#include "frame/core.h"

namespace entities {

using nlohmann::json;

namespace {

float asFloat(const json& a) { return a.is_number() ? a.get<float>() : 0.0f; }

engine::Vec2 colliderSize(const frame::CCollider2D& c) {
  return c.isCircle() ? engine::Vec2{c.radius() * 2.0f, c.radius() * 2.0f} : c.size();
}

void shapeCollider(frame::CCollider2D& c, bool circle, engine::Vec2 size) {
  if (circle)
    c.setCircle(size.x * 0.5f);
  else
    c.setBox(size);
}

}  // namespace

std::string CGadgetWheel::getName() const { return "CGadgetWheel"; }

bool CGadgetWheel::isWheelClass(const std::string& className) {
  return className == "CGadgetWheel" || className == "CGadgetWheelSuspension";
}

const PropertyList& CGadgetWheel::getProperties() const {
  static const PropertyList list = joinProperties(
      {
          {"name", PropertyType::String},      {"shader", PropertyType::String},
          {"shape", PropertyType::String},     {"size", PropertyType::Vector2},
          {"static", PropertyType::Boolean},   {"density", PropertyType::Float},
          {"category", PropertyType::Integer}, {"maskbits", PropertyType::Integer},
          {"position", PropertyType::Vector2}, {"depth", PropertyType::Float},
          {"rotation", PropertyType::Float},   {"angularDamping", PropertyType::Float},
      },
      CGadget::getProperties());
  return list;
}

json CGadgetWheel::getProperty(const std::string& name) const {
  if (!so) return CGadget::getProperty(name);
  assert(collider && body && "a loaded wheel has a collider and a body");
  if (name == "name") return so->name();
  if (name == "shader") return sprite && sprite->shader ? json(sprite->shader->name) : json();
  if (name == "shape") return collider->isCircle() ? "circle" : "box";
  if (name == "size") return vectorRecord(colliderSize(*collider));
  if (name == "static") return !body->dynamic();
  if (name == "density") return recordNumber(collider->density());
  if (name == "category") return collider->categoryBits();
  if (name == "maskbits") return collider->maskBits();
  if (name == "position") return vectorRecord(so->worldPosition());
  if (name == "depth") return recordNumber(so->worldPosition().z);
  if (name == "rotation") return recordNumber(body->angle());
  if (name == "angularDamping") return recordNumber(body->angularDamping());
  return CGadget::getProperty(name);
}

void CGadgetWheel::setProperty(const std::string& name, const json& a, double b, double c) {
  if (!so) return CGadget::setProperty(name, a, b, c);
  if (name == "name") {
    so->setName(a.is_string() ? a.get<std::string>() : a.dump());
  } else if (name == "shader") {
    if (sprite) sprite->shader = frame::core::getShader(a.is_string() ? a.get<std::string>() : "");
  } else if (name == "shape") {
    shapeCollider(*collider, a.is_string() && a.get<std::string>() == "circle", colliderSize(*collider));
  } else if (name == "size") {
    const engine::Vec2 size{asFloat(a), static_cast<float>(b)};
    if (sprite) sprite->size = size;
    shapeCollider(*collider, collider->isCircle(), size);
  } else if (name == "static") {
    body->setDynamic(!(a.is_boolean() && a.get<bool>()));
  } else if (name == "density") {
    collider->setDensity(asFloat(a));
  } else if (name == "category") {
    collider->setCategoryBits(static_cast<int>(asFloat(a)));
  } else if (name == "maskbits") {
    collider->setMaskBits(static_cast<int>(asFloat(a)));
  } else if (name == "position") {
    body->setPosition({asFloat(a), static_cast<float>(b)});
  } else if (name == "depth") {
    const engine::Vec3 p = so->worldPosition();
    so->setWorldPosition({p.x, p.y, asFloat(a)});
  } else if (name == "rotation") {
    body->setAngle(asFloat(a));
  } else if (name == "angularDamping") {
    body->setAngularDamping(asFloat(a));
  } else {
    CGadget::setProperty(name, a, b, c);
  }
}

float CGadgetWheel::diameter() const { return colliderSize(*collider).x; }

json CGadgetWheel::save() const {
  assert(so && "only a loaded wheel has a record");
  json r = CGadget::save();
  r["name"] = so->name();
  if (sprite && sprite->shader) r["shader"] = sprite->shader->name;
  r["size"] = recordNumber(diameter());
  r["density"] = recordNumber(collider->density());
  r["category"] = collider->categoryBits();
  r["maskbits"] = collider->maskBits();
  const engine::Vec3 p = so->worldPosition();
  r["position"] = vectorRecord(engine::Vec2{p.x, p.y});
  r["rotation"] = recordNumber(body->angle());
  r["angularDamping"] = recordNumber(body->angularDamping());
  if (weldStrength) r["weldStrength"] = *weldStrength;
  return r;
}

void CGadgetWheel::buildWheel(const json& record, const std::optional<std::string>& name) {
  const float size = static_cast<float>(requireNumber(record, "size"));
  const std::string objectName = name ? *name : optionalText(record, "name").value_or("");
  engine::ComponentRegistry& registry = engine::Engine::instance().components();

  auto madeCollider = registry.make<frame::CCollider2D>("CCollider2D");
  madeCollider->setCircle(size * 0.5f);
  madeCollider->setDensity(static_cast<float>(numberOr(record, "density", 0.1)));
  madeCollider->setCategoryBits(static_cast<int>(numberOr(record, "category", wheelCategory)));
  madeCollider->setMaskBits(static_cast<int>(numberOr(record, "maskbits", 255)));

  // Wheels are always dynamic; the record's "angularDamping" is catalogue data, not read.
  auto madeBody = registry.make<engine::RigidBody>("RigidBody");
  madeBody->setAngularDamping(optionalText(record, "class") == "WheelBike" ? 1.0f : 0.0f);

  auto madeSprite = registry.make<engine::Sprite>("Sprite");
  madeSprite->size = {size, size};
  if (const std::optional<std::string> shader = optionalText(record, "shader"))
    madeSprite->shader = frame::core::getShader(*shader);

  so = engine::SceneObject::create(objectName);
  collider = so->add(std::move(madeCollider));
  body = so->add(std::move(madeBody));
  sprite = so->add(std::move(madeSprite));
  if (const std::optional<engine::Vec2> position = optionalVec2(record, "position"))
    so->setPosition({position->x, position->y, 0.0f});
  so->setAngle(static_cast<float>(numberOr(record, "rotation", 0.0)));
  weldStrength = optionalNumber(record, "weldStrength");
}

void CGadgetWheel::load(const json& record, const std::optional<std::string>& name) {
  CGadget::load(record, name);
  buildWheel(record, name);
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

  if (frame::CCollider2D* mine = firstCollider()) mine->setGroupIndex(weldedGroup);
  if (frame::CCollider2D* theirs = partner.firstCollider()) theirs->setGroupIndex(weldedGroup);
  ++weldCount;
  return jointObject;
}

}  // namespace entities
