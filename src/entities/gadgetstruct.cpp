#include "entities/gadgetstruct.h"

#include <array>
#include <cassert>
#include <cmath>

#include "components/collider2d.h"
#include "engine/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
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
constexpr int knockLimit = 10;
constexpr double knockThreshold = 0.35;

engine::Vec2 colliderSize(const frame::CCollider2D& c) {
  return c.isCircle() ? engine::Vec2{c.radius() * 2.0f, c.radius() * 2.0f} : c.size();
}

void shapeCollider(frame::CCollider2D& c, bool circle, engine::Vec2 size) {
  if (circle)
    c.setCircle(size.x * 0.5f);
  else
    c.setBox(size);
}

float asFloat(const json& a) { return a.is_number() ? a.get<float>() : 0.0f; }

}  // namespace

std::string CGadgetStruct::getName() const { return "CGadgetStruct"; }

const PropertyList& CGadgetStruct::getProperties() const {
  static const PropertyList list = joinProperties(
      {
          {"name", PropertyType::String},          {"shader", PropertyType::String},
          {"shape", PropertyType::String},         {"size", PropertyType::Vector2},
          {"static", PropertyType::Boolean},       {"density", PropertyType::Float},
          {"category", PropertyType::Integer},     {"maskbits", PropertyType::Integer},
          {"position", PropertyType::Vector2},     {"depth", PropertyType::Float},
          {"rotation", PropertyType::Float},       {"weldStrength", PropertyType::Float},
          {"linearDamping", PropertyType::Float},  {"angularDamping", PropertyType::Float},
      },
      CGadget::getProperties());
  return list;
}

json CGadgetStruct::getProperty(const std::string& name) const {
  if (!so) return CGadget::getProperty(name);
  assert(collider && body && "a loaded structural part has a collider and a body");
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
  if (name == "linearDamping") return recordNumber(body->linearDamping());
  if (name == "angularDamping") return recordNumber(body->angularDamping());
  return CGadget::getProperty(name);
}

void CGadgetStruct::setProperty(const std::string& name, const json& a, double b, double c) {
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
  } else if (name == "linearDamping") {
    body->setLinearDamping(asFloat(a));
  } else if (name == "angularDamping") {
    body->setAngularDamping(asFloat(a));
  } else {
    CGadget::setProperty(name, a, b, c);
  }
}

json CGadgetStruct::save() const {
  assert(so && "only a loaded part has a record");
  json r = CGadget::save();
  r["name"] = so->name();
  r["shape"] = getPropertyAsString("shape");
  if (sprite && sprite->shader) r["shader"] = sprite->shader->name;
  const engine::Vec2 size = colliderSize(*collider);
  r["size"] = vectorRecord(engine::Vec2{size.x + colliderInset, size.y + colliderInset});
  r["density"] = recordNumber(collider->density());
  r["category"] = collider->categoryBits();
  r["maskbits"] = collider->maskBits();
  r["position"] = vectorRecord(so->worldPosition());
  r["rotation"] = recordNumber(body->angle());
  r["linearDamping"] = recordNumber(body->linearDamping());
  r["angularDamping"] = recordNumber(body->angularDamping());
  if (!body->dynamic()) r["static"] = true;
  if (weldStrength) r["weldStrength"] = *weldStrength;
  return r;
}

void CGadgetStruct::load(const json& record, const std::optional<std::string>& name) {
  CGadget::load(record, name);
  const engine::Vec2 size = requireVec2(record, "size");
  const std::optional<std::string> shape = optionalText(record, "shape");
  const std::string objectName = name ? *name : optionalText(record, "name").value_or("");
  engine::ComponentRegistry& registry = engine::Engine::instance().components();

  auto madeCollider = registry.make<frame::CCollider2D>("CCollider2D");
  shapeCollider(*madeCollider, shape && *shape == "circle",
                {size.x - colliderInset, size.y - colliderInset});
  madeCollider->setDensity(static_cast<float>(numberOr(record, "density", 0.1)));
  madeCollider->setCategoryBits(static_cast<int>(numberOr(record, "category", structualCategory)));
  madeCollider->setMaskBits(static_cast<int>(numberOr(record, "maskbits", 255)));

  auto madeBody = registry.make<engine::RigidBody>("RigidBody");
  madeBody->setDynamic(!isTrue(record, "static"));

  engine::ObjectPtr object = engine::SceneObject::create(objectName);
  collider = object->add(std::move(madeCollider));
  body = object->add(std::move(madeBody));
  if (const std::optional<std::string> shader = optionalText(record, "shader")) {
    auto madeSprite = registry.make<engine::Sprite>("Sprite");
    madeSprite->size = size;
    madeSprite->shader = frame::core::getShader(*shader);
    sprite = object->add(std::move(madeSprite));
  }
  so = object;
  if (const std::optional<engine::Vec2> position = optionalVec2(record, "position"))
    so->setPosition({position->x, position->y, 0.0f});
  so->setAngle(static_cast<float>(numberOr(record, "rotation", 0.0)));
  body->setLinearDamping(static_cast<float>(numberOr(record, "linearDamping", 0.01)));
  body->setAngularDamping(static_cast<float>(numberOr(record, "angularDamping", 0.01)));
  weldStrength = optionalNumber(record, "weldStrength");
  frame::core::spawnObject(so);
}

bool CGadgetStruct::weldsRigidly(const std::string& className) {
  static const std::array<const char*, 8> names = {
      "CGadgetStruct", "CGadgetThrust", "CGadgetTurbine", "CGadgetSodacan",
      "CGadgetPropeller", "CGadgetTail", "CGadgetWing", "CGadgetWheelSuspension"};
  for (const char* n : names)
    if (className == n) return true;
  return false;
}

double CGadgetStruct::knockLoudness(double impulse) { return 1.0 - std::exp(-0.0125 * 120.0 * impulse); }

engine::ObjectPtr CGadgetStruct::weldOn(CGadget& partner) {
  if (!weldsRigidly(partner.getName())) {
    // The partner joins its own way (a wheel), or not at all (the hero, props). Two parts that
    // both hand over (horns, stars, clouds) stay apart.
    if (!weldsRigidly(getName())) return nullptr;
    return partner.weldOn(*this);
  }
  assert(so && body && partner.so && partner.body && "both parts are loaded");
  engine::Engine& engine = engine::Engine::instance();
  engine::JointDef joint;
  joint.kind = engine::JointKind::weld;
  joint.bodyA = body;
  joint.bodyB = partner.body;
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
      if (loudness <= knockThreshold) return;
      frame::sound().playWithParams(k->effect, static_cast<float>(loudness));
      k->lastSoundPlayedTime = now;
      ++k->soundCount;
    };
  }
  return jointObject;
}

}  // namespace entities
