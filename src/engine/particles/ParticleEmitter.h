#pragma once
// A particle emitter (component class "ParticleEmitter"), usually placed by a prefab. While
// `emit` is on it releases `emitRate` particles a second at its object's world position; each
// leaves with a velocity drawn per axis between `spawnVelocityMin` and `spawnVelocityMax`
// (world units per second, in the emitter's own axes), plus the velocity of its velocity
// source, then flies on in the world under `gravity` and dies after `life` seconds. Over its
// life a particle is `size` × `sizeOverLife` world units across and coloured `colorOverLife`.
// Draws a quad per particle with `shader`, oldest first.
//
// Description members: emit (bool), emitRate, spawnVelocityMin [x, y, z],
// spawnVelocityMax [x, y, z], life, size, sizeOverLife ({"interpolatorf": ...}),
// colorOverLife ({"interpolatorv4": ...}), gravity [x, y, z], shader ({"shader": ...}).

#include <cstddef>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Interpolator.h"
#include "engine/core/Math.h"
#include "engine/render/Shader.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class ComponentRegistry;
class RigidBody;

class ParticleEmitter : public Component {
 public:
  struct Particle {
    Vec3 position;  // world units
    Vec3 velocity;  // world units per second
    float age = 0.0f;
  };

  // Advances by the engine's frame length with the engine's random source.
  void onUpdate() override;
  void collectDrawables(RenderQueue& queue) override;
  // Particles do not outlive the emitter's stay in the scene.
  void onLeaveScene() override;

  // One update of seconds: ages and moves the particles, drops the dead, then releases the
  // new ones. Deterministic for the same random state.
  void update(float seconds, std::mt19937_64& random);

  bool emitting() const { return emit_; }
  void setEmit(bool on) { emit_ = on; }
  float emitRate() const { return emitRate_; }
  void setEmitRate(float perSecond) { emitRate_ = perSecond; }
  Vec3 spawnVelocityMin() const { return spawnVelocityMin_; }
  Vec3 spawnVelocityMax() const { return spawnVelocityMax_; }
  void setSpawnVelocity(Vec3 min, Vec3 max) {
    spawnVelocityMin_ = min;
    spawnVelocityMax_ = max;
  }
  float life() const { return life_; }
  void setLife(float seconds) { life_ = seconds; }
  void setShader(const ShaderPtr& shader) { shader_ = shader; }
  // New particles take on this body's velocity; null: none. The emitter does not keep the
  // body alive: once its object is gone, particles start without it.
  void setVelocitySource(RigidBody* body);

  const std::vector<Particle>& particles() const { return particles_; }
  std::size_t particleCount() const { return particles_.size(); }

 private:
  friend void registerParticleComponents(ComponentRegistry& registry);
  Vec2 sourceVelocity() const;

  bool emit_ = true;
  float emitRate_ = 10.0f;
  Vec3 spawnVelocityMin_;
  Vec3 spawnVelocityMax_;
  float life_ = 1.0f;
  float size_ = 32.0f;
  std::shared_ptr<InterpolatorF> sizeOverLife_;
  std::shared_ptr<InterpolatorV4> colorOverLife_;
  Vec3 gravity_;
  ShaderPtr shader_;

  std::weak_ptr<SceneObject> velocitySource_;
  std::vector<Particle> particles_;
  // Fraction of a particle owed from earlier updates.
  float owed_ = 0.0f;
  // Where the emitter was at the end of the last update: new particles are spread along the
  // way it moved since.
  Vec3 lastPosition_;
  bool hasLastPosition_ = false;
  bool warnedNoShader_ = false;
};

}  // namespace engine
