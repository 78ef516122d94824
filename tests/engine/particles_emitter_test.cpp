// Particle emitters: rate, life, spawn velocities, velocity source, determinism, description
// members.

#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

#include "engine/particles/ParticleEmitter.h"
#include "engine/particles/RegisterParticles.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "render_fakes.h"

using engine::ParticleEmitter;
using engine::Vec3;

namespace {

// One step at 60 frames a second, so run(60) is a second of emitter time.
constexpr float kFrame = 1.0f / 60.0f;

// Holds one emitter on an object in a live scene. The object owns the emitter and the raw pointer
// only borrows it, so a test may move the object or take it out of the scene but must keep it
// alive.
class Particles : public ::testing::Test {
 public:
  Particles() : root(engine::SceneObject::create("root")), object(engine::SceneObject::create("fire")) {
    root->enterScene();
    emitter = object->add(std::make_unique<ParticleEmitter>());
    root->addChild(object);
    object->enterScene();
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) emitter->update(kFrame, random);
  }
  // The fixed seed repeats the same draws on each execution; later run() calls go on from where
  // the sequence stopped.
  std::mt19937_64 random{7};
  engine::ObjectPtr root;
  engine::ObjectPtr object;
  ParticleEmitter* emitter;
};

TEST_F(Particles, EmitAtTheRateAndDieAfterTheirLife) {
  struct Case {
    float rate, life;
    int frames;
    std::size_t alive;
  };
  const Case cases[] = {
      {30.0f, 10.0f, 60, 30},  // one second at 30/s, none dead yet
      {30.0f, 0.5f, 120, 15},  // steady state: rate × life
      {7.5f, 10.0f, 60, 7},    // fractions carry over frames
      {120.0f, 0.25f, 60, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    emitter->setEmitRate(c.rate);
    emitter->setLife(c.life);
    run(c.frames);
    // One particle of slack covers the fraction left over: 7.5 a second for one second is 7.5
    // particles, and rounding can put a birth or death on either side of the last frame.
    EXPECT_NEAR(static_cast<double>(emitter->particleCount()), static_cast<double>(c.alive), 1.0);
    for (const auto& p : emitter->particles()) EXPECT_LT(p.age, c.life);
    emitter->setEmit(false);
    // With emission off, the youngest particle needs its whole life to go: 0.25 s is 15 frames,
    // plus one for rounding. Lives of 10 s are cut to 2 s here and skip the zero check, leaving
    // the clearing to leaveScene().
    run(static_cast<int>(std::ceil(std::min(c.life, 2.0f) * 60.0f)) + 1);
    if (c.life <= 2.0f) {
      EXPECT_EQ(emitter->particleCount(), 0u);
    }
    object->leaveScene();  // clears
    EXPECT_EQ(emitter->particleCount(), 0u);
    object->enterScene();
    emitter->setEmit(true);
  }
}

TEST_F(Particles, SpawnVelocityIsDrawnBetweenTheLimitsInTheEmittersAxes) {
  emitter->setEmitRate(600.0f);
  emitter->setLife(10.0f);
  emitter->setSpawnVelocity({-10.0f, 100.0f, 0.0f}, {10.0f, 200.0f, 0.0f});
  // Half a turn flips the y limits 100..200 to -200..-100; x stays within -10..10 because its
  // limits are symmetrical.
  object->setAngle(std::numbers::pi_v<float>);  // a flame turned to point down
  run(1);
  ASSERT_EQ(emitter->particleCount(), 10u);
  float minY = 1e9f, maxY = -1e9f;
  for (const auto& p : emitter->particles()) {
    EXPECT_GE(p.velocity.x, -10.001f);
    EXPECT_LE(p.velocity.x, 10.001f);
    minY = std::min(minY, p.velocity.y);
    maxY = std::max(maxY, p.velocity.y);
  }
  EXPECT_GE(minY, -200.001f);
  EXPECT_LE(maxY, -100.0f);
  EXPECT_LT(minY, maxY);  // drawn, not fixed
}

TEST_F(Particles, ParticlesFlyInTheWorldAndAreSpreadAlongTheEmittersPath) {
  emitter->setEmitRate(60.0f * 4.0f);
  emitter->setLife(10.0f);
  run(1);
  emitter->setEmit(true);
  const std::size_t first = emitter->particleCount();
  // Four particles are born in the frame of the 400 unit jump, spread in equal parts of the way:
  // the first at 100, the last at 400. Releasing them together at the new place would leave gaps
  // behind a fast emitter.
  object->setPosition({400.0f, 0.0f, 5.0f});  // the emitter jumps ahead
  run(1);
  ASSERT_EQ(emitter->particleCount(), first + 4);
  // The old particles stay where they were released; the new ones lie between old and new place.
  EXPECT_FLOAT_EQ(emitter->particles()[0].position.x, 0.0f);
  EXPECT_FLOAT_EQ(emitter->particles()[first].position.x, 100.0f);
  EXPECT_FLOAT_EQ(emitter->particles()[first + 3].position.x, 400.0f);
}

TEST_F(Particles, NewParticlesTakeOnTheSourceVelocity) {
  engine::Physics physics;
  engine::ObjectPtr rocket = engine::SceneObject::create("rocket");
  rocket->add(std::make_unique<engine::Collider>());
  auto* body = rocket->add(std::make_unique<engine::RigidBody>(physics));
  root->addChild(rocket);
  rocket->enterScene();
  body->setVelocity({300.0f, -50.0f});
  emitter->setVelocitySource(body);
  emitter->setEmitRate(60.0f);
  emitter->setLife(10.0f);
  run(1);
  ASSERT_EQ(emitter->particleCount(), 1u);
  EXPECT_EQ(emitter->particles()[0].velocity, (Vec3{300.0f, -50.0f, 0.0f}));
  // Once the source is gone, particles start without it.
  root->removeChild(rocket.get());
  // The tree has let go and this drops the test's handle, so the body is gone while the emitter
  // was only given a pointer to it; the next update has to notice.
  rocket.reset();
  run(1);
  EXPECT_EQ(emitter->particles()[1].velocity, (Vec3{0.0f, 0.0f, 0.0f}));
}

TEST_F(Particles, SameRandomStateGivesTheSameParticles) {
  ParticleEmitter other;
  auto setUp = [](ParticleEmitter& e) {
    e.setEmitRate(50.0f);
    e.setSpawnVelocity({-100.0f, -100.0f, 0.0f}, {100.0f, 100.0f, 0.0f});
  };
  setUp(*emitter);
  setUp(other);
  // Two engines with one seed, each feeding its own emitter. A shared engine would deal its draws
  // out between the two and they would differ.
  std::mt19937_64 a{42}, b{42};
  for (int i = 0; i < 30; ++i) {
    emitter->update(kFrame, a);
    other.update(kFrame, b);
  }
  ASSERT_EQ(emitter->particleCount(), other.particleCount());
  for (std::size_t i = 0; i < other.particleCount(); ++i) {
    EXPECT_EQ(emitter->particles()[i].velocity, other.particles()[i].velocity);
    EXPECT_EQ(emitter->particles()[i].position, other.particles()[i].position);
  }
}

TEST_F(Particles, GravityBendsTheirPaths) {
  engine::ComponentRegistry registry;
  engine::registerParticleComponents(registry);
  auto made = registry.create("ParticleEmitter");
  ASSERT_NE(made, nullptr);
  auto& e = dynamic_cast<ParticleEmitter&>(*made);
  EXPECT_TRUE(registry.set(e, "gravity", Vec3{0.0f, -600.0f, 0.0f}));
  EXPECT_TRUE(registry.set(e, "emitRate", 60.0));
  EXPECT_TRUE(registry.set(e, "life", 5.0));
  EXPECT_TRUE(registry.set(e, "spawnVelocityMin", Vec3{100.0f, 0.0f, 0.0f}));
  // Equal limits leave nothing to chance, so the path can be worked out.
  EXPECT_TRUE(registry.set(e, "spawnVelocityMax", Vec3{100.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(registry.set(e, "emit", true));
  for (const char* member : {"size", "sizeOverLife", "colorOverLife", "shader"})
    EXPECT_TRUE(registry.hasMember(e, member)) << member;
  // A particle born in the first frame has flown 60 frames, one second, after 61: velocity y is
  // -600, x is 100, and y about -½ × 600 × 1² = -300. The bound of -250 leaves room for stepping
  // in frames.
  for (int i = 0; i < 61; ++i) e.update(kFrame, random);
  const auto& oldest = e.particles().front();
  EXPECT_NEAR(oldest.velocity.y, -600.0f, 1.0f);
  EXPECT_NEAR(oldest.position.x, 100.0f, 1.0f);
  EXPECT_LT(oldest.position.y, -250.0f);
}

TEST_F(Particles, DrawOneQuadPerParticleOnlyWithAShader) {
  fakes::Renderer renderer;
  engine::RenderQueue queue(renderer);
  emitter->setEmitRate(60.0f);
  run(10);
  ASSERT_EQ(emitter->particleCount(), 10u);
  queue.begin();
  emitter->collectDrawables(queue);
  EXPECT_EQ(queue.itemCount(), 0u);  // logged, nothing drawn
  emitter->setShader(std::make_shared<engine::Shader>());
  emitter->collectDrawables(queue);
  EXPECT_EQ(queue.itemCount(), 10u);
}

}  // namespace
