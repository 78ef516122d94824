#include "entities/gadgetmodel.h"

#include <cassert>

#include "components/collider2d.h"
#include "engine/Engine.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "entities/gadgetrecord.h"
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

std::string CGadgetModel::getName() const { return "CGadgetModel"; }

const PropertyList& CGadgetModel::getProperties() const {
  static const PropertyList list = joinProperties(
      {
          {"name", PropertyType::String},     {"viewModel", PropertyType::String},
          {"collitionModel", PropertyType::String}, {"size", PropertyType::Vector2},
          {"static", PropertyType::Boolean},  {"density", PropertyType::Float},
          {"category", PropertyType::Integer}, {"maskbits", PropertyType::Integer},
          {"position", PropertyType::Vector2}, {"depth", PropertyType::Float},
          {"rotation", PropertyType::Float},  {"weldStrength", PropertyType::Float},
      },
      CGadget::getProperties());
  return list;
}

json CGadgetModel::getProperty(const std::string& name) const {
  if (!so) return CGadget::getProperty(name);
  assert(collider && body && "a loaded model has a collider and a body");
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
  return CGadget::getProperty(name);
}

void CGadgetModel::setProperty(const std::string& name, const json& a, double b, double c) {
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
  } else {
    CGadget::setProperty(name, a, b, c);
  }
}

json CGadgetModel::save() const {
  assert(so && "only a loaded model has a record");
  json r = CGadget::save();
  r["name"] = so->name();
  r["viewModel"] = getPropertyAsString("viewModel");
  // Without it a saved model would come back without its picture.
  if (sprite && sprite->shader) r["shader"] = sprite->shader->name;
  const engine::Vec2 size = colliderSize(*collider);
  r["size"] = vectorRecord(engine::Vec2{size.x + colliderInset, size.y + colliderInset});
  r["density"] = recordNumber(collider->density());
  r["category"] = collider->categoryBits();
  r["maskbits"] = collider->maskBits();
  r["position"] = vectorRecord(so->worldPosition());
  r["rotation"] = recordNumber(body->angle());
  if (!body->dynamic()) r["static"] = true;
  if (weldStrength) r["weldStrength"] = *weldStrength;
  return r;
}

void CGadgetModel::load(const json& record, const std::optional<std::string>& name) {
  CGadget::load(record, name);
  const engine::Vec2 size = requireVec2(record, "size");
  engine::ComponentRegistry& registry = engine::Engine::instance().components();

  auto madeCollider = registry.make<frame::CCollider2D>("CCollider2D");
  shapeCollider(*madeCollider, optionalText(record, "shape") == "circle",
                {size.x - colliderInset, size.y - colliderInset});
  madeCollider->setDensity(static_cast<float>(numberOr(record, "density", 0.1)));
  madeCollider->setCategoryBits(static_cast<int>(numberOr(record, "category", structualCategory)));
  madeCollider->setMaskBits(static_cast<int>(numberOr(record, "maskbits", 255)));
  auto madeBody = registry.make<engine::RigidBody>("RigidBody");
  madeBody->setDynamic(!isTrue(record, "static"));

  so = engine::SceneObject::create(name ? *name : optionalText(record, "name").value_or(""));
  collider = so->add(std::move(madeCollider));
  body = so->add(std::move(madeBody));
  if (const std::optional<std::string> shader = optionalText(record, "shader")) {
    auto madeSprite = registry.make<engine::Sprite>("Sprite");
    madeSprite->size = size;
    madeSprite->shader = frame::core::getShader(*shader);
    sprite = so->add(std::move(madeSprite));
  }
  if (const std::optional<engine::Vec2> position = optionalVec2(record, "position"))
    so->setPosition({position->x, position->y, 0.0f});
  so->setAngle(static_cast<float>(numberOr(record, "rotation", 0.0)));
  weldStrength = optionalNumber(record, "weldStrength");
  frame::core::spawnObject(so);
}

}  // namespace entities
