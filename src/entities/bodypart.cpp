/*
 * Translates between JSON and the sprite, collider and body of a part, in two directions. Building
 * goes from recordBuild(), which fills in defaults, through buildBodyPart(), which makes the
 * components, to placeBodyPart(), which needs the object made there. Afterwards the property
 * functions read and write the live components directly and saveBodyPart() writes them back to a
 * record. No state is kept here besides the two constant property lists, so the components hold
 * the current values.
 */
#include "entities/bodypart.h"

#include <cassert>
#include <vector>

#include "frame/collider2d.h"
#include "engine/Engine.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "entities/gadget.h"
#include "entities/gadgetrecord.h"
#include "frame/core.h"

namespace entities {

using nlohmann::json;

engine::Vec2 colliderExtent(const frame::CCollider2D& c) {
  return c.isCircle() ? engine::Vec2{c.radius() * 2.0f, c.radius() * 2.0f} : c.size();
}

// Halves the diameter that colliderExtent() doubles, so feeding one's result to the other keeps a
// circle's size: radius 15 gives 30 × 30 and comes back as 15. A 40 × 20 box made a circle gets
// radius 20 and loses its height; turned back it is 40 × 40.
void shapeCollider(frame::CCollider2D& c, bool circle, engine::Vec2 size) {
  if (circle)
    c.setCircle(size.x * 0.5f);
  else
    c.setBox(size);
}

float propertyFloat(const json& a) { return a.is_number() ? a.get<float>() : 0.0f; }

const PropertyList& bodyPartProperties(ShapeProperty shape) {
  static const PropertyList withShape = {
      {"name", PropertyType::String},      {"shader", PropertyType::String},
      {"shape", PropertyType::String},     {"size", PropertyType::Vector2},
      {"static", PropertyType::Boolean},   {"density", PropertyType::Float},
      {"category", PropertyType::Integer}, {"maskbits", PropertyType::Integer},
      {"position", PropertyType::Vector2}, {"depth", PropertyType::Float},
      {"rotation", PropertyType::Float},
  };
  // Copied from the full list, so a property added there appears in both lists in the same order.
  // Both are built once and returned by reference, valid for the rest of the run.
  static const PropertyList withoutShape = [] {
    PropertyList list = withShape;
    std::erase_if(list, [](const PropertyDescriptor& d) { return d.name == "shape"; });
    return list;
  }();
  return shape == ShapeProperty::answered ? withShape : withoutShape;
}

// An empty optional means that the name is not a shared property, which leaves the caller free to
// try its own. With notAnswered, "shape" falls through to that result too.
std::optional<json> bodyPartProperty(const CGadget& part, const std::string& name, ShapeProperty shape) {
  assert(part.so && part.collider && part.body && "a loaded part has a collider and a body");
  const frame::CCollider2D& collider = *part.collider;
  const engine::RigidBody& body = *part.body;
  if (name == "name") return part.so->name();
  // A part without a sprite or shader answers JSON null, which still counts as an answer, unlike
  // the nullopt for an unknown name.
  if (name == "shader") return part.sprite && part.sprite->shader ? json(part.sprite->shader->name) : json();
  if (name == "shape" && shape == ShapeProperty::answered) return collider.isCircle() ? "circle" : "box";
  if (name == "size") return vectorRecord(colliderExtent(collider));
  if (name == "static") return !body.dynamic();
  if (name == "density") return recordNumber(collider.density());
  if (name == "category") return collider.categoryBits();
  if (name == "maskbits") return collider.maskBits();
  if (name == "position") return vectorRecord(part.so->worldPosition());
  if (name == "depth") return recordNumber(part.so->worldPosition().z);
  if (name == "rotation") return recordNumber(body.angle());
  return std::nullopt;
}

// A value of the wrong type is not refused: it falls back to 0, a box, a dynamic body or an empty
// shader name, and the result is still true. False speaks only of the name.
bool setBodyPartProperty(CGadget& part, const std::string& name, const json& a, double b, ShapeProperty shape) {
  assert(part.so && part.collider && part.body && "a loaded part has a collider and a body");
  frame::CCollider2D& collider = *part.collider;
  engine::RigidBody& body = *part.body;
  if (name == "name") {
    // A value that is not a string is stored as its JSON text, so the number 7 names the object
    // "7".
    part.so->setName(a.is_string() ? a.get<std::string>() : a.dump());
  } else if (name == "shader") {
    if (part.sprite) part.sprite->shader = frame::core::getShader(a.is_string() ? a.get<std::string>() : "");
  } else if (name == "shape" && shape == ShapeProperty::answered) {
    // The current extent is passed back in, so that switching the outline keeps its width.
    shapeCollider(collider, a.is_string() && a.get<std::string>() == "circle", colliderExtent(collider));
  } else if (name == "size") {
    // The sprite takes both numbers, but a circular collider uses only x: a size of 60, 40 draws
    // 60 × 40 around a circle of radius 30.
    const engine::Vec2 size{propertyFloat(a), static_cast<float>(b)};
    if (part.sprite) part.sprite->size = size;
    shapeCollider(collider, collider.isCircle(), size);
  } else if (name == "static") {
    body.setDynamic(!(a.is_boolean() && a.get<bool>()));
  } else if (name == "density") {
    collider.setDensity(propertyFloat(a));
  } else if (name == "category") {
    // The cast drops any fraction, so 3.7 sets bits 3.
    collider.setCategoryBits(static_cast<int>(propertyFloat(a)));
  } else if (name == "maskbits") {
    collider.setMaskBits(static_cast<int>(propertyFloat(a)));
  } else if (name == "position") {
    body.setPosition({propertyFloat(a), static_cast<float>(b)});
  } else if (name == "depth") {
    // The setter takes all three coordinates, so x and y are read first and written back
    // unchanged.
    const engine::Vec3 p = part.so->worldPosition();
    part.so->setWorldPosition({p.x, p.y, propertyFloat(a)});
  } else if (name == "rotation") {
    body.setAngle(propertyFloat(a));
  } else {
    return false;
  }
  return true;
}

void saveBodyPart(const CGadget& part, json& r) {
  assert(part.so && part.collider && part.body && "only a loaded part has a record");
  r["name"] = part.so->name();
  // Left out when there is none, because recordBuild() takes a "shader" field as the request for a
  // sprite.
  if (part.sprite && part.sprite->shader) r["shader"] = part.sprite->shader->name;
  r["density"] = recordNumber(part.collider->density());
  r["category"] = part.collider->categoryBits();
  r["maskbits"] = part.collider->maskBits();
  r["rotation"] = recordNumber(part.body->angle());
}

// An empty record gives a dynamic box of density 0.1 with mask bits 255, the caller's category and
// no sprite.
BodyPartBuild recordBuild(const json& record, engine::Vec2 colliderSize, engine::Vec2 spriteSize, int category) {
  BodyPartBuild build;
  build.circle = optionalText(record, "shape") == "circle";
  build.colliderSize = colliderSize;
  build.density = static_cast<float>(numberOr(record, "density", 0.1));
  build.category = static_cast<int>(numberOr(record, "category", category));
  build.maskBits = static_cast<int>(numberOr(record, "maskbits", 255));
  build.dynamic = !isTrue(record, "static");
  build.shader = optionalText(record, "shader");
  build.sprite = build.shader.has_value();
  build.spriteSize = spriteSize;
  return build;
}

std::string objectName(const json& record, const std::optional<std::string>& name) {
  // A given name wins even when it is empty; the record is consulted only when none was passed.
  return name ? *name : optionalText(record, "name").value_or("");
}

// Each component is configured before it is added, since std::move gives up the local pointer;
// from then on the part reaches it through the pointer that add() returns. With no sprite asked
// for, part.sprite is left as it was.
void buildBodyPart(CGadget& part, const std::string& objectName, const BodyPartBuild& build) {
  engine::ComponentRegistry& registry = engine::Engine::instance().components();
  auto madeCollider = registry.make<frame::CCollider2D>("CCollider2D");
  shapeCollider(*madeCollider, build.circle, build.colliderSize);
  madeCollider->setDensity(build.density);
  madeCollider->setCategoryBits(build.category);
  madeCollider->setMaskBits(build.maskBits);
  auto madeBody = registry.make<engine::RigidBody>("RigidBody");
  madeBody->setDynamic(build.dynamic);

  engine::ObjectPtr object = engine::SceneObject::create(objectName);
  part.collider = object->add(std::move(madeCollider));
  part.body = object->add(std::move(madeBody));
  if (build.sprite) {
    auto madeSprite = registry.make<engine::Sprite>("Sprite");
    madeSprite->size = build.spriteSize;
    if (build.shader) madeSprite->shader = frame::core::getShader(*build.shader);
    part.sprite = object->add(std::move(madeSprite));
  }
  part.so = object;
}

// Call after buildBodyPart(), as part.so is used unchecked. A record without "position" leaves the
// object where it is, while one without "rotation" turns it to 0. A position also puts its depth
// at 0.
void placeBodyPart(CGadget& part, const json& record) {
  if (const std::optional<engine::Vec2> position = optionalVec2(record, "position"))
    part.so->setPosition({position->x, position->y, 0.0f});
  part.so->setAngle(static_cast<float>(numberOr(record, "rotation", 0.0)));
  part.weldStrength = optionalNumber(record, "weldStrength");
}

}  // namespace entities
