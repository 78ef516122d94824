/*
 * Ties the name "ParticleEmitter" to its C++ class and its description keys to the fields behind
 * them, in one chained call on the registry passed in.
 */
#include "engine/particles/RegisterParticles.h"

#include "engine/particles/ParticleEmitter.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerParticleComponents(ComponentRegistry& registry) {
  // The keys are plain strings, so renaming a field leaves its key unchanged.
  registry.add<ParticleEmitter>("ParticleEmitter")
      .member("emit", &ParticleEmitter::emit_)
      .member("emitRate", &ParticleEmitter::emitRate_)
      .member("spawnVelocityMin", &ParticleEmitter::spawnVelocityMin_)
      .member("spawnVelocityMax", &ParticleEmitter::spawnVelocityMax_)
      .member("life", &ParticleEmitter::life_)
      .member("size", &ParticleEmitter::size_)
      .member("sizeOverLife", &ParticleEmitter::sizeOverLife_)
      .member("colorOverLife", &ParticleEmitter::colorOverLife_)
      .member("gravity", &ParticleEmitter::gravity_)
      .member("shader", &ParticleEmitter::shader_);
}

}  // namespace engine
