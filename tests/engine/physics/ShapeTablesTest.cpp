/*
 * Checks the shape functions on their own, with no engine, world or stepping: overlap, push-out
 * and ray hits are computed directly from values built by two small helpers. Most cases sit just
 * to either side of the exact limit, so a small error in the geometry flips a result. Touching
 * counts as no overlap. Penetration and RayCast return whether they hit and write the distance and
 * normal through their last arguments, which are read only after a hit has been asserted.
 */
#include <gtest/gtest.h>

#include "engine/physics/Shapes.h"

using namespace bp;

namespace {
// Takes half extents and a turn in degrees; leaving the turn out gives an axis-aligned box.
Shape Box(Vector3 c, Vector3 half, Vector3 euler = {}) {
  Shape s;
  s.box = Obb::FromRotation(c, half, Quaternion::Euler(euler));
  return s;
}
// The flag makes the shape a sphere; its box member is left at its default.
Shape Ball(Vector3 c, float r) {
  Shape s;
  s.isSphere = true;
  s.sphere = {c, r};
  return s;
}
}  // namespace

TEST(PhysicsShapes, BoxAgainstBoxTable) {
  struct Case {
    const char* what;
    Shape a, b;
    bool overlap;
  };
  const Vector3 unit{0.5f, 0.5f, 0.5f};
  // A unit cube turned 45 degrees reaches 0.7071 along x, so against a straight one the limit is
  // 1.2071, between 1.21 and 1.15. With both turned it is 1.4142, between 1.42 and 1.40. The
  // crossed bars are each 0.1 thick from the centre, so they meet when less than 0.2 apart in y.
  const Case cases[] = {
      {"same place", Box({0, 0, 0}, unit), Box({0, 0, 0}, unit), true},
      {"faces touching", Box({0, 0, 0}, unit), Box({1, 0, 0}, unit), false},
      {"just apart", Box({0, 0, 0}, unit), Box({1.001f, 0, 0}, unit), false},
      {"just into each other", Box({0, 0, 0}, unit), Box({0.99f, 0, 0}, unit), true},
      {"45 deg, corner misses", Box({0, 0, 0}, unit, {0, 0, 45}), Box({1.21f, 0, 0}, unit), false},
      {"45 deg, corner reaches", Box({0, 0, 0}, unit, {0, 0, 45}), Box({1.15f, 0, 0}, unit), true},
      {"45 deg both, edge to edge gap", Box({0, 0, 0}, unit, {0, 0, 45}), Box({1.42f, 0, 0}, unit, {0, 0, 45}), false},
      {"45 deg both, edges cross", Box({0, 0, 0}, unit, {0, 0, 45}), Box({1.40f, 0, 0}, unit, {0, 0, 45}), true},
      {"corner to corner diagonal gap", Box({0, 0, 0}, unit), Box({1.01f, 1.01f, 1.01f}, unit), false},
      {"corner to corner diagonal overlap", Box({0, 0, 0}, unit), Box({0.99f, 0.99f, 0.99f}, unit), true},
      {"edges crossed in 3D, gap", Box({0, 0, 0}, {2, 0.1f, 0.1f}), Box({0, 0.25f, 0}, {0.1f, 0.1f, 2}, {0, 30, 0}), false},
      {"edges crossed in 3D, touch", Box({0, 0, 0}, {2, 0.1f, 0.1f}), Box({0, 0.15f, 0}, {0.1f, 0.1f, 2}, {0, 30, 0}), true},
      {"thin slab under a cube", Box({0, 0, 0}, unit), Box({0, -0.55f, 0}, {3, 0.1f, 3}), true},
      {"rotated about two axes", Box({0, 0, 0}, unit, {30, 45, 0}), Box({1.35f, 0, 0}, unit), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Overlap(c.a, c.b), c.overlap) << c.what;
    // Overlap must not depend on which shape comes first.
    EXPECT_EQ(Overlap(c.b, c.a), c.overlap) << c.what << " (swapped)";
  }
}

TEST(PhysicsShapes, PenetrationIsTheSmallestPush) {
  const Vector3 unit{0.5f, 0.5f, 0.5f};
  Vector3 n;
  float d;
  // Sunk 0.1 into the top of a wide block: pushed straight up.
  ASSERT_TRUE(Penetration(Box({0, 0.9f, 0}, unit), Box({0, 0, 0}, {5, 0.5f, 5}), n, d));
  // The normal is the way to move the first shape out of the second, and the depth is how far: 0.5
  // + 0.5 - 0.9 = 0.1.
  EXPECT_NEAR(n.y, 1.0f, 1e-5f);
  EXPECT_NEAR(d, 0.1f, 1e-5f);
  // Into a wall's face from the left: pushed back left.
  ASSERT_TRUE(Penetration(Box({-0.8f, 0, 0}, unit), Box({0, 0, 0}, {0.5f, 5, 5}), n, d));
  EXPECT_NEAR(n.x, -1.0f, 1e-5f);
  // 0.5 + 0.5 - 0.8 = 0.2 along x, far less than a push past the wall's 5-unit half height would
  // need.
  EXPECT_NEAR(d, 0.2f, 1e-5f);
  // A sphere on a box.
  ASSERT_TRUE(Penetration(Ball({0, 0.9f, 0}, 0.5f), Box({0, 0, 0}, unit), n, d));
  EXPECT_NEAR(n.y, 1.0f, 1e-5f);
  EXPECT_NEAR(d, 0.1f, 1e-5f);
  EXPECT_FALSE(Penetration(Ball({0, 1.01f, 0}, 0.5f), Box({0, 0, 0}, unit), n, d));
}

TEST(PhysicsShapes, RaysHitFacesAndMissByAHair) {
  const Vector3 unit{0.5f, 0.5f, 0.5f};
  float d;
  Vector3 n;
  ASSERT_TRUE(RayCast(Box({5, 0, 0}, unit), {0, 0, 0}, {1, 0, 0}, 100, d, n));
  EXPECT_NEAR(d, 4.5f, 1e-5f);
  EXPECT_NEAR(n.x, -1.0f, 1e-5f);
  EXPECT_FALSE(RayCast(Box({5, 0.501f, 0}, unit), {0, 0, 0}, {1, 0, 0}, 100, d, n));
  EXPECT_FALSE(RayCast(Box({5, 0, 0}, unit), {0, 0, 0}, {1, 0, 0}, 4.4f, d, n)) << "beyond the reach";
  ASSERT_TRUE(RayCast(Box({5, 0, 0}, unit, {0, 0, 45}), {0, 0, 0}, {1, 0, 0}, 100, d, n));
  // The turned box shows the ray its edge, 0.7071 in front of its centre.
  EXPECT_NEAR(d, 5.0f - 0.70710678f, 1e-4f);
  ASSERT_TRUE(RayCast(Ball({0, -3, 0}, 1), {0, 0, 0}, {0, -1, 0}, 10, d, n));
  // The ball's top is at -3 + 1 = -2, straight below the start.
  EXPECT_NEAR(d, 2.0f, 1e-5f);
}
