/*
 * Binds each drawing component class and its members to text names through chained calls, so a C++
 * member can be renamed while the string that descriptions use stays the same.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/AnimatedSprite.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextSprite.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerRenderComponents(ComponentRegistry& registry) {
  registry.add<Sprite>("Sprite")
      .member("shader", &Sprite::shader)
      .member("size", &Sprite::size)
      .member("offset", &Sprite::offset)
      .member("rotation", &Sprite::rotation)
      .member("color", &Sprite::color)
      .member("alpha", &Sprite::alpha);
  // The second argument names "Sprite", registered just above. Its members, such as "shader" and
  // "size", are not listed again here.
  registry.add<TextSprite>("TextSprite", "Sprite")
      .member("text", &TextSprite::text)
      .member("font", &TextSprite::font)
      .member("fontSize", &TextSprite::fontSize);
  registry.add<AnimatedSprite>("AnimatedSprite", "Sprite")
      .member("anim", &AnimatedSprite::anim)
      .member("playing", &AnimatedSprite::playing)
      .member("time", &AnimatedSprite::time)
      .member("scale", &AnimatedSprite::scale);
  registry.add<Camera>("Camera").member("fov", &Camera::fov);
}

}  // namespace engine
