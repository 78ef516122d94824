#pragma once
// What the parts made of one body, one collider and a sprite have in common: the properties
// they all answer the same way, the fields of their records, and building those three
// components from a record. The structural part, the model prop, the wheel and the hero use
// it; each adds its own properties and defaults around it.
//
// Units: world units and radians. Main thread only, not during a physics callback.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "entities/gadgetproperty.h"

namespace frame {
class CCollider2D;
}

namespace entities {

class CGadget;

// The outline's extent: a box's size, a circle's diameter on both axes.
engine::Vec2 colliderExtent(const frame::CCollider2D& collider);
// Makes the collider a circle of diameter size.x, or a box of size.
void shapeCollider(frame::CCollider2D& collider, bool circle, engine::Vec2 size);
// A property value as a float: 0 for anything but a number.
float propertyFloat(const nlohmann::json& value);

// Whether a part lets its outline change between box and circle ("shape").
enum class ShapeProperty { answered, notAnswered };

// The descriptors of the shared properties, in the order the parts list them: name, shader,
// shape (when answered), size, static, density, category, maskbits, position, depth, rotation.
const PropertyList& bodyPartProperties(ShapeProperty shape);
// The value of one of the shared properties (name, shader, shape, size (the collider's),
// static, density, category, maskbits, position (world), depth, rotation) of a loaded part, or
// none when name is not one of them.
std::optional<nlohmann::json> bodyPartProperty(const CGadget& part, const std::string& name, ShapeProperty shape);
// Sets one of those properties on a loaded part (vectors as a = x, b = y); false when name is
// not one of them.
bool setBodyPartProperty(CGadget& part, const std::string& name, const nlohmann::json& a, double b,
                         ShapeProperty shape);
// Adds the record fields every such part writes: name, shader (with one), density, category,
// maskbits and rotation. Size, position, static and weldStrength are each class's own.
void saveBodyPart(const CGadget& part, nlohmann::json& record);

// How to build a part's components.
struct BodyPartBuild {
  bool circle = false;
  engine::Vec2 colliderSize;  // a circle's diameter is x
  float density = 0.1f;
  int category = 1;
  int maskBits = 255;
  bool dynamic = true;
  bool sprite = false;        // whether the part gets a sprite
  engine::Vec2 spriteSize;
  std::optional<std::string> shader;  // the sprite's shader, when named
};
// The build a record asks for: its "shape", "density", "category" (fallback category), "maskbits",
// "static" and "shader" (a sprite of spriteSize when named); colliderSize as given.
BodyPartBuild recordBuild(const nlohmann::json& record, engine::Vec2 colliderSize, engine::Vec2 spriteSize,
                          int category);
// The name a part's object takes: name when given, else the record's "name", else "".
std::string objectName(const nlohmann::json& record, const std::optional<std::string>& name);
// Makes the part's unspawned object named objectName with the collider, the body and, when the
// build asks, the sprite, and sets the part's so, collider, body and sprite.
void buildBodyPart(CGadget& part, const std::string& objectName, const BodyPartBuild& build);
// Places and turns the part's object as the record's "position" {x, y} and "rotation" say, and
// takes its "weldStrength".
void placeBodyPart(CGadget& part, const nlohmann::json& record);

}  // namespace entities
