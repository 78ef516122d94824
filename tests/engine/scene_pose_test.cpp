// World placement of scene objects: the one-walk placement the physics writes back with lands
// exactly where a world position and a world angle set one after the other would.

#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"

namespace {

using engine::ObjectPtr;
using engine::SceneObject;
using engine::Vec3;

struct Chain {
  const char* what;
  int depth;  // parents above the placed object
  bool ignoreParentOrientation;
};

// A chain of `depth` turned, offset parents with the placed object at its end.
ObjectPtr chainOf(const Chain& c, ObjectPtr& root) {
  root = SceneObject::create("root");
  root->setPosition({120.5f, -40.25f, 3.0f});
  root->setAngle(0.7f);
  ObjectPtr at = root;
  for (int i = 1; i < c.depth; ++i) {
    ObjectPtr next = SceneObject::create("link");
    next->setPosition({10.0f * i, -7.5f, 0.5f});
    next->setAngle(-0.3f * i);
    at->addChild(next);
    at = next;
  }
  ObjectPtr placed = SceneObject::create("placed");
  placed->setPosition({3.0f, 4.0f, 1.25f});
  placed->setAngle(0.2f);
  placed->setIgnoreParentOrientation(c.ignoreParentOrientation);
  if (c.depth == 0) {
    root = placed;
  } else {
    at->addChild(placed);
  }
  return placed;
}

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(ScenePose, PlacementMatchesPositionThenAngleBitForBit) {
  const Chain chains[] = {
      {"no parent", 0, false},
      {"one turned parent", 1, false},
      {"three turned parents", 3, false},
      {"ignoring its parent's turn", 2, true},
  };
  for (const Chain& c : chains) {
    SCOPED_TRACE(c.what);
    ObjectPtr rootA, rootB;
    const ObjectPtr a = chainOf(c, rootA), b = chainOf(c, rootB);
    const float x = 987.654f, y = -321.123f, angle = 2.345f;
    a->setWorldPosition({x, y, a->worldPosition().z});
    a->setWorldAngle(angle);
    b->setWorldPlacement(x, y, angle);
    const Vec3 pa = a->position(), pb = b->position();
    EXPECT_EQ(bits(pa.x), bits(pb.x));
    EXPECT_EQ(bits(pa.y), bits(pb.y));
    EXPECT_EQ(bits(pa.z), bits(pb.z));
    EXPECT_EQ(bits(a->angle()), bits(b->angle()));
    EXPECT_EQ(bits(a->orientation().z), bits(b->orientation().z));
    EXPECT_EQ(bits(a->orientation().w), bits(b->orientation().w));
  }
}

}  // namespace
