/*
 * Simulates particles in world space and queues a quad for each. onUpdate() feeds update() with
 * the engine's time step and random source; update() moves and expires the existing particles
 * before it releases new ones, and collectDrawables() reads what is left. Between updates the
 * emitter carries over the fraction of a particle still owed and its last position.
 */
#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/RenderQueue.h"
#include "platform/Log.h"

namespace engine {

namespace {

// The most particles one update releases.
constexpr float kMaxBurst = 1000.0f;

// A real in [0, 1) from the top 24 bits: the same numbers on every standard library.
float unit(std::mt19937_64& random) { return static_cast<float>(random() >> 40) * (1.0f / 16777216.0f); }

float between(float a, float b, std::mt19937_64& random) { return a + (b - a) * unit(random); }

Vec3 lerp(Vec3 a, Vec3 b, float f) { return a + (b - a) * f; }

}  // namespace

void ParticleEmitter::onUpdate() {
  Engine& engine = Engine::instance();
  update(static_cast<float>(engine.frameLength()), engine.random());
}

void ParticleEmitter::onLeaveScene() {
  particles_.clear();
  owed_ = 0.0f;
  // Without this, a return to the scene elsewhere would smear the first particles along the way
  // from the old place.
  hasLastPosition_ = false;
}

void ParticleEmitter::setVelocitySource(RigidBody* body) {
  // Holds the body's object weakly, not the body itself, so sourceVelocity() can tell when it is
  // gone and looks the body up afresh.
  if (body && body->object())
    velocitySource_ = body->object()->shared();
  else
    velocitySource_.reset();
}

Vec2 ParticleEmitter::sourceVelocity() const {
  const ObjectPtr source = velocitySource_.lock();
  if (!source) return {};
  const RigidBody* body = source->get<RigidBody>();
  return body ? body->velocity() : Vec2{};
}

void ParticleEmitter::update(float seconds, std::mt19937_64& random) {
  if (seconds <= 0.0f) return;
  for (Particle& p : particles_) {
    p.age += seconds;
    // Position moves with the velocity from before this step's gravity; swapping the two lines
    // would change the paths.
    p.position = p.position + p.velocity * seconds;
    p.velocity = p.velocity + gravity_ * seconds;
  }
  const float life = life_;
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [life](const Particle& p) { return p.age >= life; }),
                   particles_.end());

  const SceneObject* emitter = object();
  const SceneObject::Pose pose = emitter ? emitter->worldPose() : SceneObject::Pose{};
  const Vec3 here = pose.position;
  const Vec3 from = hasLastPosition_ ? lastPosition_ : here;
  // Recorded even when nothing is emitted, so that switching emission on later spreads particles
  // over the latest step only, not over the whole way travelled while off.
  lastPosition_ = here;
  hasLastPosition_ = true;
  if (!emit_ || emitRate_ <= 0.0f || life_ <= 0.0f) {
    owed_ = 0.0f;
    return;
  }
  // However high the rate, one update releases at most a burst's worth (the rest is dropped).
  owed_ += emitRate_ * seconds;
  // Written as a negated comparison so that a NaN is capped too, before the conversion to int.
  if (!(owed_ < kMaxBurst)) owed_ = kMaxBurst;
  const int count = static_cast<int>(std::floor(owed_));
  // The remainder waits for the next update: at 10 a second and steps of 0.25 s, 2.5 owed releases
  // 2 and keeps 0.5.
  owed_ -= static_cast<float>(count);
  if (count <= 0) return;
  const float turn = pose.angle;
  const Vec2 carried = sourceVelocity();
  for (int i = 0; i < count; ++i) {
    // Spread over the update: the i-th was released (count - 1 - i) / count of it ago.
    const float f = static_cast<float>(i + 1) / static_cast<float>(count);
    // With 4 particles over 0.2 s the ages are 0.15, 0.1, 0.05 and 0, so they are appended oldest
    // first.
    const float age = (1.0f - f) * seconds;
    if (age >= life_) continue;
    // One draw per statement fixes the order x, y, z, which keeps results repeatable for the same
    // random state.
    const float vx = between(spawnVelocityMin_.x, spawnVelocityMax_.x, random);
    const float vy = between(spawnVelocityMin_.y, spawnVelocityMax_.y, random);
    const float vz = between(spawnVelocityMin_.z, spawnVelocityMax_.z, random);
    // Only x and y turn with the emitter; the source's velocity is added after the turn because it
    // is already in world axes.
    const Vec2 own = rotate({vx, vy}, turn);
    const Vec3 velocity{own.x + carried.x, own.y + carried.y, vz};
    particles_.push_back({lerp(from, here, f) + velocity * age, velocity, age});
  }
}

void ParticleEmitter::collectDrawables(RenderQueue& queue) {
  if (particles_.empty()) return;
  if (!shader_) {
    // Logged once per emitter, as this would otherwise repeat with each call that has particles to
    // draw.
    if (!warnedNoShader_) platform::log("ParticleEmitter without shader", object() ? object()->name() : "");
    warnedNoShader_ = true;
    return;
  }
  for (const Particle& p : particles_) {
    const float t = life_ > 0.0f ? p.age / life_ : 1.0f;
    const float side = size_ * (sizeOverLife_ && !sizeOverLife_->empty() ? sizeOverLife_->at(t) : 1.0f);
    Vec4 c{1.0f, 1.0f, 1.0f, 1.0f};
    if (colorOverLife_ && !colorOverLife_->empty()) c = colorOverLife_->at(t);
    queue.addQuad(shader_, p.position, {side, side}, 0.0f, platform::Color{c.x, c.y, c.z, c.w});
  }
}

}  // namespace engine
