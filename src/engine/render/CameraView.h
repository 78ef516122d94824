#pragma once
// A perspective view of the world: an eye at a world position looking along -z at the plane
// z = 0, with a vertical field of view, onto a screen of a pixel size (origin top-left, y
// down). Things further from the eye look smaller and move slower: parallax for free.

#include "engine/core/Math.h"

namespace engine {

struct CameraView {
  Vec3 eye{0.0f, 0.0f, 1000.0f};  // world units; z > 0 looks at the plane z = 0
  float fovDegrees = 60.0f;       // vertical
  float screenWidth = 768.0f;     // pixels
  float screenHeight = 1024.0f;

  // Pixels per world unit at distance one from the eye.
  float focalLength() const;
  // Distance from the eye along the view axis; at or below zero a point is behind the eye.
  float depthOf(float z) const { return eye.z - z; }
  // Pixels per world unit at plane z (the projection scale).
  float scaleAt(float z) const;
  // World point to screen pixel. Points behind the eye are not meaningful: callers cull them.
  Vec2 worldToScreen(Vec3 world) const { return planeToScreen(world.x, world.y, scaleAt(world.z)); }
  // A point of a plane to screen pixel, given that plane's scaleAt: a caller projecting many
  // points works the scale out once per plane (the field of view's tangent once per frame).
  Vec2 planeToScreen(float x, float y, float scale) const {
    return {screenWidth * 0.5f + (x - eye.x) * scale, screenHeight * 0.5f - (y - eye.y) * scale};
  }
  // Where the ray from the eye through a screen pixel meets the plane z = planeZ. An eye on or
  // behind that plane sees it edge-on: the answer is then the point of the plane under the eye.
  Vec3 screenToPlane(Vec2 screen, float planeZ = 0.0f) const;
};

}  // namespace engine
