#pragma once
// The one scale between the game's world units (sprite pixels) and Box2D's metres. Lengths,
// positions and velocities convert; masses, densities, forces, impulses, torques and gravity
// pass through as Box2D's own numbers. Angles are radians on both sides.
//
// The vector forms are declared against Box2D's b2Vec2 without including Box2D: only the
// physics .cpp files, which include Box2D themselves, call them.

#include "engine/core/Math.h"

struct b2Vec2;

namespace engine {

inline constexpr float kUnitsPerMetre = 32.0f;

inline float toMetres(float units) { return units / kUnitsPerMetre; }
inline float toUnits(float metres) { return metres * kUnitsPerMetre; }

b2Vec2 toMetres(Vec2 units);
Vec2 toUnits(const b2Vec2& metres);
// Passes a force, an impulse or gravity through unscaled.
b2Vec2 toB2(Vec2 v);
Vec2 fromB2(const b2Vec2& v);

}  // namespace engine
