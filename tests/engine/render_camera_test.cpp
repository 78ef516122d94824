// The perspective view: projection onto the screen, rays back onto the plane, parallax.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/CameraView.h"

namespace {

using engine::CameraView;
using engine::Vec2;
using engine::Vec3;

CameraView viewAt(Vec3 eye, float fov = 60.0f, float w = 640.0f, float h = 1136.0f) {
  CameraView v;
  v.eye = eye;
  v.fovDegrees = fov;
  v.screenWidth = w;
  v.screenHeight = h;
  return v;
}

TEST(CameraView, EyeLooksAtTheScreenCentreAndYGoesUp) {
  const CameraView v = viewAt({100.0f, -50.0f, 1000.0f});
  const Vec2 centre = v.worldToScreen({100.0f, -50.0f, 0.0f});
  EXPECT_FLOAT_EQ(centre.x, 320.0f);
  EXPECT_FLOAT_EQ(centre.y, 568.0f);
  const Vec2 above = v.worldToScreen({100.0f, 0.0f, 0.0f});
  EXPECT_LT(above.y, centre.y);  // world up is screen up
  const Vec2 ahead = v.worldToScreen({200.0f, -50.0f, 0.0f});
  EXPECT_GT(ahead.x, centre.x);
}

TEST(CameraView, VerticalFieldOfViewSpansTheScreenHeight) {
  // At 60 degrees and distance d, the visible half height is d * tan(30 degrees).
  const CameraView v = viewAt({0.0f, 0.0f, 1000.0f});
  const float halfHeight = 1000.0f * std::tan(30.0f * 3.14159265f / 180.0f);
  EXPECT_NEAR(v.worldToScreen({0.0f, halfHeight, 0.0f}).y, 0.0f, 1e-3f);
  EXPECT_NEAR(v.worldToScreen({0.0f, -halfHeight, 0.0f}).y, 1136.0f, 1e-3f);
}

TEST(CameraView, WorldToScreenToPlaneRoundTrips) {
  struct Case {
    Vec3 eye;
    float fov;
    Vec3 point;
  };
  const Case cases[] = {
      {{0.0f, 0.0f, 1000.0f}, 60.0f, {0.0f, 0.0f, 0.0f}},
      {{0.0f, 0.0f, 1000.0f}, 60.0f, {250.0f, -400.0f, 0.0f}},
      {{12345.0f, 678.0f, 1500.0f}, 45.0f, {12000.0f, 900.0f, 0.0f}},
      {{-300.0f, 20.0f, 400.0f}, 90.0f, {-310.5f, 19.25f, 0.0f}},
  };
  for (const Case& c : cases) {
    const CameraView v = viewAt(c.eye, c.fov);
    const Vec3 back = v.screenToPlane(v.worldToScreen(c.point));
    EXPECT_NEAR(back.x, c.point.x, 1e-2f);
    EXPECT_NEAR(back.y, c.point.y, 1e-2f);
    EXPECT_FLOAT_EQ(back.z, 0.0f);
  }
}

TEST(CameraView, FarThingsLookSmallerAndMoveSlower) {
  const CameraView v = viewAt({0.0f, 0.0f, 1000.0f});
  // Twice as far from the eye: half the scale.
  EXPECT_FLOAT_EQ(v.scaleAt(-1000.0f) * 2.0f, v.scaleAt(0.0f));
  // The eye moves by 100: a point on the plane slides by the full scale, one far behind by half.
  const CameraView moved = viewAt({100.0f, 0.0f, 1000.0f});
  const float near = v.worldToScreen({0, 0, 0}).x - moved.worldToScreen({0, 0, 0}).x;
  const float far = v.worldToScreen({0, 0, -1000}).x - moved.worldToScreen({0, 0, -1000}).x;
  EXPECT_NEAR(far * 2.0f, near, 1e-3f);
}

TEST(CameraView, EyeOnThePlaneAnswersThePointUnderIt) {
  const CameraView v = viewAt({5.0f, 6.0f, 0.0f});
  const Vec3 p = v.screenToPlane({0.0f, 0.0f});
  EXPECT_FLOAT_EQ(p.x, 5.0f);
  EXPECT_FLOAT_EQ(p.y, 6.0f);
}

}  // namespace
