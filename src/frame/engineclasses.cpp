#include "engine/particles/RegisterParticles.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/AnimatedSprite.h"
#include "engine/render/RenderComponents.h"
#include "frame/core.h"
#include "frame/engineclasses.h"

namespace frame {

void registerEngineClasses(engine::ComponentRegistry& registry) {
  engine::registerRenderComponents(registry);
  engine::registerPhysicsComponents(registry);
  engine::registerParticleComponents(registry);
  // Descriptions name an animated sprite's animation by path; the game's loader reads it.
  engine::AnimatedSprite::setAnimationLoader([](const std::string& path) { return core::loadAnim(path); });
}

}  // namespace frame
