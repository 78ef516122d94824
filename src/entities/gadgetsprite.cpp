/*
 * Turns a record into a picture in the scene and back again. load makes a sprite and a scene
 * object to carry it, and from then on the property calls and save work on this pair rather than
 * on copies of the values. Until load has set so, property reads and writes go to the base class,
 * and save must not be called. Position and depth share the object's one position vector, so
 * setting either must carry over the other's part.
 */
#include "entities/gadgetsprite.h"

#include <cassert>

#include "engine/Engine.h"
#include "engine/render/Sprite.h"
#include "entities/gadgetrecord.h"
#include "frame/core.h"

namespace entities {

using nlohmann::json;

namespace {

constexpr float kPi = 3.14159265358979f;

// A value of the wrong type counts as 0 instead of throwing, so a text given for "depth" puts the
// prop at z 0.
float asFloat(const json& a) { return a.is_number() ? a.get<float>() : 0.0f; }

}  // namespace

std::string CGadgetSprite::getName() const { return "CGadgetSprite"; }

const PropertyList& CGadgetSprite::getProperties() const {
  // Built on the first call and then kept, because callers receive a reference that must outlive
  // the call.
  static const PropertyList list = joinProperties(
      {
          {"name", PropertyType::String},
          {"shader", PropertyType::String},
          {"size", PropertyType::Vector2},
          {"position", PropertyType::Vector2},
          {"depth", PropertyType::Float},
          {"rotation", PropertyType::Float},
      },
      CGadget::getProperties());
  return list;
}

json CGadgetSprite::getProperty(const std::string& name) const {
  if (!so) return CGadget::getProperty(name);
  assert(sprite && "a loaded sprite prop has its sprite");
  if (name == "name") return so->name();
  if (name == "shader") return sprite->shader ? json(sprite->shader->name) : json();
  if (name == "size") return vectorRecord(sprite->size);
  if (name == "position") return vectorRecord(so->worldPosition());
  if (name == "depth") return recordNumber(so->worldPosition().z);
  // The sprite keeps degrees while the property speaks radians: 90 reads as 90 × π / 180 ≈ 1.571,
  // and setProperty turns 1.571 back into about 90.
  if (name == "rotation") return recordNumber(sprite->rotation * kPi / 180.0f);
  return CGadget::getProperty(name);
}

void CGadgetSprite::setProperty(const std::string& name, const json& a, double b, double c) {
  if (!so) return CGadget::setProperty(name, a, b, c);
  if (name == "name") {
    // A value that is not text is stored as its JSON form, so the number 12 becomes the name "12".
    so->setName(a.is_string() ? a.get<std::string>() : a.dump());
  } else if (name == "shader") {
    sprite->shader = frame::core::getShader(a.is_string() ? a.get<std::string>() : "");
  } else if (name == "size") {
    sprite->size = {asFloat(a), static_cast<float>(b)};
  } else if (name == "position") {
    so->setWorldPosition({asFloat(a), static_cast<float>(b), so->worldPosition().z});
  } else if (name == "depth") {
    const engine::Vec3 p = so->worldPosition();
    so->setWorldPosition({p.x, p.y, asFloat(a)});
  } else if (name == "rotation") {
    sprite->rotation = asFloat(a) * 180.0f / kPi;
  } else {
    CGadget::setProperty(name, a, b, c);
  }
}

json CGadgetSprite::save() const {
  assert(so && sprite && "only a loaded sprite prop has a record");
  json r = CGadget::save();
  r["name"] = so->name();
  if (sprite->shader) r["shader"] = sprite->shader->name;
  r["size"] = vectorRecord(sprite->size);
  const engine::Vec3 p = so->worldPosition();
  r["position"] = vectorRecord(engine::Vec2{p.x, p.y});
  r["rotation"] = recordNumber(so->angle());
  r["depth"] = recordNumber(p.z);
  return r;
}

void CGadgetSprite::load(const json& record, const std::optional<std::string>& name) {
  CGadget::load(record, name);
  // The needed fields are read before anything is made, so an exception from these reads would
  // leave no half-built object in the scene.
  const engine::Vec2 size = requireVec2(record, "size");
  const std::string shader = requireText(record, "shader");
  const engine::Vec2 position = requireVec2(record, "position");

  auto made = engine::Engine::instance().components().make<engine::Sprite>("Sprite");
  made->size = size;
  made->shader = frame::core::getShader(shader);
  so = engine::SceneObject::create(name ? *name : optionalText(record, "name").value_or(""));
  // The object takes over the sprite here; made is empty afterwards, and the member pointer is the
  // way to reach it.
  sprite = so->add(std::move(made));
  frame::core::spawnObject(so);
  so->setPosition({position.x, position.y, static_cast<float>(numberOr(record, "depth", 0.0))});
  so->setAngle(static_cast<float>(numberOr(record, "rotation", 0.0)));
}

}  // namespace entities
