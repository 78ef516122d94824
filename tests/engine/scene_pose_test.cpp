// World placement of scene objects: a world pose kept from one call to the next follows every
// change above it, and the one-walk placement the physics writes back with lands exactly where
// a world position and a world angle set one after the other would.

#include <bit>
#include <cstdint>
#include <functional>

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

// A grandparent, a parent, the object read and its child; a spare object to move things under.
struct Family {
  ObjectPtr grandparent = SceneObject::create("grandparent");
  ObjectPtr parent = SceneObject::create("parent");
  ObjectPtr object = SceneObject::create("object");
  ObjectPtr child = SceneObject::create("child");
  ObjectPtr spare = SceneObject::create("spare");
  Family() {
    grandparent->setPosition({100.0f, 50.0f, 1.0f});
    grandparent->setAngle(0.4f);
    parent->setPosition({20.0f, -10.0f, 2.0f});
    parent->setAngle(-0.9f);
    object->setPosition({5.0f, 7.0f, 0.5f});
    object->setAngle(0.3f);
    child->setPosition({1.0f, 2.0f, 0.25f});
    spare->setPosition({-300.0f, 40.0f, 0.0f});
    spare->setAngle(1.1f);
    grandparent->addChild(parent);
    parent->addChild(object);
    object->addChild(child);
  }
};

void expectSamePose(const SceneObject& a, const SceneObject& b) {
  const SceneObject::Pose pa = a.worldPose(), pb = b.worldPose();
  EXPECT_EQ(bits(pa.position.x), bits(pb.position.x));
  EXPECT_EQ(bits(pa.position.y), bits(pb.position.y));
  EXPECT_EQ(bits(pa.position.z), bits(pb.position.z));
  EXPECT_EQ(bits(pa.angle), bits(pb.angle));
  EXPECT_EQ(bits(a.worldAngle()), bits(pb.angle));
}

TEST(ScenePose, KeptPoseFollowsEveryChangeAbove) {
  struct Change {
    const char* what;
    std::function<void(Family&)> apply;
  };
  const Change changes[] = {
      {"the top object moves", [](Family& f) { f.grandparent->setPosition({-5.0f, 8.0f, 3.0f}); }},
      {"the top object turns", [](Family& f) { f.grandparent->setAngle(2.0f); }},
      {"the parent turns by orientation", [](Family& f) { f.parent->setOrientation({0.0f, 0.0f, 0.6f, 0.8f}); }},
      {"the object itself moves", [](Family& f) { f.object->setPosition({9.0f, 9.0f, 9.0f}); }},
      {"the parent placed in world terms", [](Family& f) { f.parent->setWorldPosition({1.0f, 2.0f, 3.0f}); }},
      {"the parent turned in world terms", [](Family& f) { f.parent->setWorldAngle(-2.5f); }},
      {"the parent placed as the physics does", [](Family& f) { f.parent->setWorldPlacement(7.0f, -7.0f, 0.1f); }},
      {"the object stops following its parent's turn", [](Family& f) { f.object->setIgnoreParentOrientation(true); }},
      {"the object moves under another parent", [](Family& f) { f.spare->addChild(f.object); }},
      {"the object is taken out", [](Family& f) { f.parent->removeChild(f.object.get()); }},
      {"the parent is destroyed", [](Family& f) {
         f.grandparent->removeChild(f.parent.get());
         f.parent.reset();
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // read: the poses were worked out before the change; fresh: never read until after it.
    Family read, fresh;
    read.child->worldPose();
    read.spare->worldPose();
    c.apply(read);
    c.apply(fresh);
    expectSamePose(*read.object, *fresh.object);
    expectSamePose(*read.child, *fresh.child);
    // Read twice, the kept pose is the same.
    expectSamePose(*read.child, *fresh.child);
  }
}

}  // namespace
