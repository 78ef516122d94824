#pragma once
// Registers the particle component class "ParticleEmitter" and its description members (listed
// in ParticleEmitter.h).

namespace engine {

class ComponentRegistry;

void registerParticleComponents(ComponentRegistry& registry);

}  // namespace engine
