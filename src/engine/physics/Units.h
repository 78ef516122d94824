#pragma once
// The scales between the game's numbers and Box2D's SI units, chosen together so that the
// game's own heights, speeds, forces and thresholds describe one world (docs/physics.md):
//
// - length: 100 world units (sprite pixels) to the metre, so a sprite pixel is a centimetre;
//   positions and velocities convert, angles are radians on both sides;
// - gravity: the game writes it in standard gravities, so (0, -1) pulls with 9.81 m/s²;
// - densities, masses, forces and torques pass through as Box2D's own (kg/m², kg, N, N·m);
// - contact impulses reach the game in units of kNewtonSecondsPerImpulse N·s, the unit its hit
//   sounds compare; joint loads in kilonewtons (Joint.h).
//
// The vector forms are declared against Box2D's b2Vec2 without including Box2D: only the
// physics .cpp files, which include Box2D themselves, call them.

#include "engine/core/Math.h"

struct b2Vec2;

namespace engine {

inline constexpr float kUnitsPerMetre = 100.0f;
// m/s² per unit of the game's gravity vectors: one standard gravity.
inline constexpr float kStandardGravity = 9.81f;
// N·s per unit of the contact impulses the game reads (ContactInfo): a hero resting on his
// seat presses about 7 N·s a step, the heaviest craft on the ground about 160, a hero stopped
// from 1000 world units per second about 420 (docs/physics.md).
inline constexpr float kNewtonSecondsPerImpulse = 700.0f;

inline float toMetres(float units) { return units / kUnitsPerMetre; }
inline float toUnits(float metres) { return metres * kUnitsPerMetre; }

b2Vec2 toMetres(Vec2 units);
Vec2 toUnits(const b2Vec2& metres);
// Passes a force through unscaled.
b2Vec2 toB2(Vec2 v);
Vec2 fromB2(const b2Vec2& v);
// The game's gravity (standard gravities) to Box2D's m/s² and back.
b2Vec2 gravityToB2(Vec2 gravity);
Vec2 gravityFromB2(const b2Vec2& gravity);
// A contact impulse of Box2D's (N·s) in the game's unit.
inline float toGameImpulse(float newtonSeconds) { return newtonSeconds / kNewtonSecondsPerImpulse; }

}  // namespace engine
