// Physics::debugDraw: the world's outlines over the frame.

#include <cmath>
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Units.h"
#include "engine/render/RenderQueue.h"

namespace engine {

namespace {

constexpr int kCircleSegments = 24;

// One colour per category bit, lowest bit first; a collider takes the colour of its lowest bit.
platform::Color categoryColor(int categoryBits, bool sensor) {
  static const platform::Color colors[] = {
      {1.0f, 0.7f, 0.3f, 1.0f},  // 1: craft parts
      {0.6f, 0.8f, 1.0f, 1.0f},  // 2: scenery passed through
      {1.0f, 1.0f, 0.3f, 1.0f},  // 4: wheels
      {0.6f, 0.6f, 0.6f, 1.0f},  // 8
      {0.3f, 1.0f, 0.3f, 1.0f},  // 16: ground and walls
      {1.0f, 0.4f, 1.0f, 1.0f},  // 32: pickables
      {1.0f, 0.3f, 0.3f, 1.0f},  // 64: the hero
      {1.0f, 1.0f, 1.0f, 1.0f},  // 128
  };
  platform::Color color{1.0f, 1.0f, 1.0f, 1.0f};
  // The search stops at the lowest set bit: category bits 20 (4 + 16) match at bit 2 and give the
  // yellow of 4. With none of the low eight bits set, the white above stays, so the table is never
  // read past its end.
  for (int bit = 0; bit < 8; ++bit)
    if (categoryBits & (1 << bit)) {
      color = colors[bit];
      break;
    }
  if (sensor) color.a = 0.5f;
  return color;
}

// World-unit corner points of one fixture, to be joined into a closed line. Shapes other than
// circles and polygons give an empty list.
std::vector<Vec2> outline(b2Fixture& fixture) {
  const b2Transform& xf = fixture.GetBody()->GetTransform();
  std::vector<Vec2> points;
  if (fixture.GetType() == b2Shape::e_circle) {
    const auto* circle = static_cast<const b2CircleShape*>(fixture.GetShape());
    const b2Vec2 centre = b2Mul(xf, circle->m_p);
    for (int i = 0; i < kCircleSegments; ++i) {
      // Steps of 15 degrees around the centre; i = 6 gives a quarter turn, the point straight
      // above it. The body's angle can be left out here, since turning a circle does not change
      // its outline.
      const float a = 2.0f * b2_pi * static_cast<float>(i) / kCircleSegments;
      points.push_back(toUnits(centre + circle->m_radius * b2Vec2(std::cos(a), std::sin(a))));
    }
  } else if (fixture.GetType() == b2Shape::e_polygon) {
    const auto* polygon = static_cast<const b2PolygonShape*>(fixture.GetShape());
    for (int i = 0; i < polygon->m_count; ++i) points.push_back(toUnits(b2Mul(xf, polygon->m_vertices[i])));
  }
  return points;
}

}  // namespace

void Physics::debugDraw(RenderQueue& queue) const {
  // A collider is listed with its body before its fixture exists, for instance while it waits for
  // the step to end, so the fixture has to be tested.
  for (const RigidBody* body : bodies_)
    for (const Collider* collider : body->colliders())
      if (collider->fixture_)
        queue.addLine(outline(*collider->fixture_), true, categoryColor(collider->categoryBits(), collider->sensor()));
  const platform::Color jointColor{0.3f, 0.9f, 0.9f, 1.0f};
  for (const Joint* joint : joints_) {
    b2Joint* j = joint->joint_;
    // An open line of four points: origin of body A, its anchor, the anchor on B, origin of body
    // B. Where the two anchors drift apart, the middle stretch shows the gap.
    queue.addLine({toUnits(j->GetBodyA()->GetPosition()), joint->anchorA(), joint->anchorB(),
                   toUnits(j->GetBodyB()->GetPosition())},
                  false, jointColor);
  }
}

}  // namespace engine
