/*
 * Converts vectors between game units and Box2D's: 250 world units become 2.5 m, and gravity (0,
 * -1) becomes (0, -9.81) m/s². Forces keep their numbers and change type only.
 */
#include "engine/physics/Units.h"

#include <box2d/box2d.h>

namespace engine {

b2Vec2 toMetres(Vec2 units) { return {units.x / kUnitsPerMetre, units.y / kUnitsPerMetre}; }
Vec2 toUnits(const b2Vec2& metres) { return {metres.x * kUnitsPerMetre, metres.y * kUnitsPerMetre}; }
b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }
b2Vec2 gravityToB2(Vec2 gravity) { return {gravity.x * kStandardGravity, gravity.y * kStandardGravity}; }
Vec2 gravityFromB2(const b2Vec2& gravity) { return {gravity.x / kStandardGravity, gravity.y / kStandardGravity}; }

}  // namespace engine
