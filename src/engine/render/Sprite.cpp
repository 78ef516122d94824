/*
 * Works out the sprite's rectangle from its object's pose and queues it as one tinted quad,
 * skipping sprites that would not show.
 */
#include "engine/render/Sprite.h"

#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

Sprite::Placement Sprite::placement(Vec2 drawnSize) const {
  const SceneObject::Pose pose = object()->worldPose();
  const float objectAngle = pose.angle;
  const Vec3 at = pose.position;
  // Only the object's angle turns the offset; the sprite's own rotation spins it about its centre
  // without moving it.
  const Vec2 turned = rotate(offset, objectAngle);
  return {{at.x + turned.x, at.y + turned.y, at.z}, drawnSize, objectAngle + rotation * kPi / 180.0f};
}

Vec2 Sprite::drawnSize(const ShaderPtr& s) const {
  // The texture's size is used only when both sides are zero.
  if (size.x != 0.0f || size.y != 0.0f || !s || !s->texture) return size;
  return {static_cast<float>(s->texture->width), static_cast<float>(s->texture->height)};
}

void Sprite::collectDrawables(RenderQueue& queue) {
  if (!shader || alpha <= 0.0f || !object()) return;
  const Placement p = placement(drawnSize(shader));
  queue.addQuad(shader, p.center, p.size, p.angle, tint());
}

}  // namespace engine
