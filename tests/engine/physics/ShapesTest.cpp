// The geometry under the colliders: separating-axis box tests, smallest
// pushes, and rays, without any scene.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Shapes.h"

using namespace bp;

namespace {

// Takes half extents, so {.5f, .5f, .5f} makes a unit box, and Euler angles in degrees. isSphere
// keeps its default here; Ball is the helper that has to set it.
Shape Box(Vector3 center, Vector3 half, Vector3 euler = {}) {
  Shape s;
  s.box = Obb::FromRotation(center, half, Quaternion::Euler(euler));
  return s;
}

// The isSphere flag marks which member of the Shape counts. The box stays at its defaults and
// means nothing for a ball.
Shape Ball(Vector3 center, float radius) {
  Shape s;
  s.isSphere = true;
  s.sphere = {center, radius};
  return s;
}

// One pair of boxes and the answer expected for both argument orders. Overlap is strict: faces,
// edges or corners that merely touch expect false.
struct PairCase {
  const char* name;
  Vector3 aCenter, aHalf, aEuler;
  Vector3 bCenter, bHalf, bEuler;
  bool overlaps;
};

// About 0.7071. A box turned 45 degrees and an unturned one, both of unit size, therefore meet at
// a centre distance of 0.5 + 0.7071 = 1.2071, and the cases sit 0.01 to either side of that.
const float kDiag = std::sqrt(0.5f);  // half diagonal of a unit square

// Each distance is chosen against the sum of the two reaches. The long box reaches 2 + 0.5 = 2.5,
// so 2.4 overlaps; turned a quarter about z it reaches only 0.5 along x, so 1.2 is already clear
// of 0.5 + 0.5. The box turned 30 degrees about x reaches 0.5 * (cos 30 + sin 30) = 0.683 along y,
// so the limit is 1.183 and 1.1 overlaps.
const PairCase kBoxPairs[] = {
    {"faces apart 0.9", {0, 0, 0}, {.5f, .5f, .5f}, {}, {0.9f, 0, 0}, {.5f, .5f, .5f}, {}, true},
    {"faces touching", {0, 0, 0}, {.5f, .5f, .5f}, {}, {1, 0, 0}, {.5f, .5f, .5f}, {}, false},
    {"faces touching below", {0, 0, 0}, {.5f, .5f, .5f}, {}, {0, -1, 0}, {.5f, .5f, .5f}, {}, false},
    {"edges touching", {0, 0, 0}, {.5f, .5f, .5f}, {}, {1, 1, 0}, {.5f, .5f, .5f}, {}, false},
    {"corners touching", {0, 0, 0}, {.5f, .5f, .5f}, {}, {1, 1, 1}, {.5f, .5f, .5f}, {}, false},
    {"edges overlapping", {0, 0, 0}, {.5f, .5f, .5f}, {}, {0.98f, 0.98f, 0}, {.5f, .5f, .5f}, {}, true},
    {"corners overlapping", {0, 0, 0}, {.5f, .5f, .5f}, {}, {0.98f, 0.98f, 0.98f}, {.5f, .5f, .5f}, {}, true},
    {"gap of a hair", {0, 0, 0}, {.5f, .5f, .5f}, {}, {1.001f, 0, 0}, {.5f, .5f, .5f}, {}, false},
    {"long box reaches", {0, 0, 0}, {2, .5f, .5f}, {}, {2.4f, 0, 0}, {.5f, .5f, .5f}, {}, true},
    {"quarter turn is the same box", {0, 0, 0}, {.5f, .5f, .5f}, {0, 0, 90}, {0.99f, 0, 0}, {.5f, .5f, .5f}, {}, true},
    {"quarter turn swaps extents", {0, 0, 0}, {2, .5f, .5f}, {0, 0, 90}, {1.2f, 0, 0}, {.5f, .5f, .5f}, {}, false},
    // A unit box turned 45 degrees about z reaches kDiag along x.
    {"45 z corner inside", {0, 0, 0}, {.5f, .5f, .5f}, {}, {0.5f + kDiag - 0.01f, 0, 0}, {.5f, .5f, .5f}, {0, 0, 45}, true},
    {"45 z corner outside", {0, 0, 0}, {.5f, .5f, .5f}, {}, {0.5f + kDiag + 0.01f, 0, 0}, {.5f, .5f, .5f}, {0, 0, 45}, false},
    {"45 y corner inside", {0, 0, 0}, {.5f, .5f, .5f}, {}, {0, 0, 0.5f + kDiag - 0.01f}, {.5f, .5f, .5f}, {0, 45, 0}, true},
    {"45 y corner outside", {0, 0, 0}, {.5f, .5f, .5f}, {}, {0, 0, 0.5f + kDiag + 0.01f}, {.5f, .5f, .5f}, {0, 45, 0}, false},
    {"30 x turned overlapping", {0, 0, 0}, {.5f, .5f, .5f}, {}, {0, 1.1f, 0}, {.5f, .5f, .5f}, {30, 0, 0}, true},
    {"both 45 z diamonds apart", {0, 0, 0}, {.5f, .5f, .5f}, {0, 0, 45}, {2 * kDiag + 0.01f, 0, 0}, {.5f, .5f, .5f}, {0, 0, 45}, false},
    {"both 45 z diamonds in", {0, 0, 0}, {.5f, .5f, .5f}, {0, 0, 45}, {2 * kDiag - 0.01f, 0, 0}, {.5f, .5f, .5f}, {0, 0, 45}, true},
    // Crossed ridges: only the axis across both edges (z x x = y) separates them.
    {"crossed edges apart", {0, 0, 0}, {.5f, .5f, .5f}, {0, 0, 45}, {0, 2 * kDiag + 0.01f, 0}, {.5f, .5f, .5f}, {45, 0, 0}, false},
    {"crossed edges in", {0, 0, 0}, {.5f, .5f, .5f}, {0, 0, 45}, {0, 2 * kDiag - 0.01f, 0}, {.5f, .5f, .5f}, {45, 0, 0}, true},
};

}  // namespace

// Runs every pair in both orders, because a separating axis belonging to just one of the boxes
// must be found whichever argument that box is.
TEST(PhysicsShapes, BoxAgainstBoxAtRotationsEdgesAndCorners) {
  for (const PairCase& c : kBoxPairs) {
    Shape a = Box(c.aCenter, c.aHalf, c.aEuler);
    Shape b = Box(c.bCenter, c.bHalf, c.bEuler);
    EXPECT_EQ(Overlap(a, b), c.overlaps) << c.name;
    EXPECT_EQ(Overlap(b, a), c.overlaps) << c.name << " (swapped)";
  }
}

// The normal is the direction in which the first shape must move to leave the second, and the
// depth is how far. Swapping the arguments would turn the expected normals round.
TEST(PhysicsShapes, PenetrationIsTheSmallestPushOutOfTheOther) {
  struct Case {
    const char* name;
    Vector3 center;
    Vector3 normal;
    float depth;
  };
  // The block spans -0.5 to 0.5, so the overlap on an axis is 1 minus the centre offset there. For
  // the first case that is 0.7 on x, 0.1 on y and 1 on z; y is the smallest, which gives normal +y
  // and depth 0.1.
  const Case cases[] = {
      {"sunk into the top", {0.3f, 0.9f, 0}, {0, 1, 0}, 0.1f},
      {"against the left face", {-0.95f, 0.2f, 0}, {-1, 0, 0}, 0.05f},
      {"under the ceiling", {0.1f, -0.8f, 0.1f}, {0, -1, 0}, 0.2f},
      {"into the far face", {0, 0, 0.7f}, {0, 0, 1}, 0.3f},
  };
  const Shape block = Box({0, 0, 0}, {.5f, .5f, .5f});
  for (const Case& c : cases) {
    Vector3 normal;
    float depth = 0;
    // Asserted rather than expected, since normal and depth are only worth reading after a true
    // result.
    ASSERT_TRUE(Penetration(Box(c.center, {.5f, .5f, .5f}), block, normal, depth)) << c.name;
    EXPECT_NEAR(depth, c.depth, 1e-5f) << c.name;
    // A normal along the right axis but pointing into the block would give -1 here.
    EXPECT_NEAR(Vector3::Dot(normal, c.normal), 1.0f, 1e-5f) << c.name;
  }
  Vector3 n;
  float d;
  // The centres are exactly 0.5 + 0.5 apart, so the depth would be zero. n and d only fill the
  // parameters and are not read.
  EXPECT_FALSE(Penetration(Box({0, 1.0f, 0}, {.5f, .5f, .5f}), block, n, d)) << "touching is no penetration";
}

TEST(PhysicsShapes, SpheresAgainstBoxesAndSpheres) {
  struct Case {
    const char* name;
    Shape a, b;
    bool overlaps;
  };
  // A corner is judged by straight distance, not axis by axis. From 0.8 the gap is 0.3 on each
  // axis, or 0.52 in all, which is more than the radius 0.5; from 0.7 it is 0.2 on each, or 0.35,
  // and overlaps. The turned box reaches 0.707 along x, so a ball at 1.1 hits it, though an
  // unturned box would be missed.
  const Case cases[] = {
      {"sphere on a face", Ball({0, 0.9f, 0}, 0.5f), Box({0, 0, 0}, {.5f, .5f, .5f}), true},
      {"sphere touching a face", Ball({0, 1.0f, 0}, 0.5f), Box({0, 0, 0}, {.5f, .5f, .5f}), false},
      {"sphere near a corner, outside", Ball({0.8f, 0.8f, 0.8f}, 0.5f), Box({0, 0, 0}, {.5f, .5f, .5f}), false},
      {"sphere on a corner", Ball({0.7f, 0.7f, 0.7f}, 0.5f), Box({0, 0, 0}, {.5f, .5f, .5f}), true},
      {"sphere inside a box", Ball({0.1f, 0, 0}, 0.1f), Box({0, 0, 0}, {.5f, .5f, .5f}), true},
      {"sphere by a turned box", Ball({1.1f, 0, 0}, 0.5f), Box({0, 0, 0}, {.5f, .5f, .5f}, {0, 0, 45}), true},
      {"two spheres", Ball({0, 0, 0}, 0.5f), Ball({0.9f, 0, 0}, 0.5f), true},
      {"two spheres touching", Ball({0, 0, 0}, 0.5f), Ball({1, 0, 0}, 0.5f), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Overlap(c.a, c.b), c.overlaps) << c.name;
    EXPECT_EQ(Overlap(c.b, c.a), c.overlaps) << c.name << " (swapped)";
  }
  Vector3 normal;
  float depth;
  // The centre lies inside the box, 0.3 below the top face, so the push is that 0.3 plus the
  // radius 0.1. The side faces would need 0.5 + 0.1.
  ASSERT_TRUE(Penetration(Ball({0, 0.2f, 0}, 0.1f), Box({0, 0, 0}, {.5f, .5f, .5f}), normal, depth));
  EXPECT_NEAR(normal.y, 1.0f, 1e-5f) << "a centre inside leaves through the nearest face";
  EXPECT_NEAR(depth, 0.4f, 1e-5f);
}

TEST(PhysicsShapes, RaysAgainstBoxesAndSpheres) {
  // For a miss, distance and normal are placeholders that the loop does not compare.
  struct Case {
    const char* name;
    Shape shape;
    Vector3 origin, direction;
    float maxDistance;
    bool hits;
    float distance;
    Vector3 normal;
  };
  const Shape unit = Box({5, 0, 0}, {.5f, .5f, .5f});
  // The unit box spans x from 4.5 to 5.5, which is why a ray of length 4.4 falls short. Unlike
  // Overlap, a ray running exactly in the plane of a face counts as a hit. A ray starting inside
  // hits at distance 0.
  const Case cases[] = {
      {"straight at a face", unit, {0, 0, 0}, {1, 0, 0}, 100, true, 4.5f, {-1, 0, 0}},
      {"too short", unit, {0, 0, 0}, {1, 0, 0}, 4.4f, false, 0, {}},
      {"pointing away", unit, {0, 0, 0}, {-1, 0, 0}, 100, false, 0, {}},
      {"grazing the top face", unit, {0, 0.5f, 0}, {1, 0, 0}, 100, true, 4.5f, {-1, 0, 0}},
      {"over the top by a hair", unit, {0, 0.5001f, 0}, {1, 0, 0}, 100, false, 0, {}},
      {"down onto the top", unit, {5.2f, 3, 0}, {0, -1, 0}, 100, true, 2.5f, {0, 1, 0}},
      {"from inside", unit, {5, 0, 0}, {0, 1, 0}, 100, true, 0, {0, -1, 0}},
      {"turned box corner first", Box({5, 0, 0}, {.5f, .5f, .5f}, {0, 0, 45}), {0, 0, 0}, {1, 0, 0}, 100, true,
       5 - kDiag, {-kDiag, -kDiag, 0}},
      {"sphere front", Ball({5, 0, 0}, 1), {0, 0, 0}, {1, 0, 0}, 100, true, 4, {-1, 0, 0}},
      {"sphere missed by a hair", Ball({5, 0, 0}, 1), {0, 1.0001f, 0}, {1, 0, 0}, 100, false, 0, {}},
      {"sphere behind", Ball({-5, 0, 0}, 1), {0, 0, 0}, {1, 0, 0}, 100, false, 0, {}},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that a hit which fails to write the distance is caught even in the row that
    // expects 0.
    float distance = -1;
    Vector3 normal;
    const bool hit = RayCast(c.shape, c.origin, c.direction, c.maxDistance, distance, normal);
    ASSERT_EQ(hit, c.hits) << c.name;
    if (!hit) continue;
    EXPECT_NEAR(distance, c.distance, 1e-4f) << c.name;
    // A start inside the box has distance 0 and no face in front of it, so its normal is left
    // unchecked.
    if (c.distance > 0) {
      // A corner hit may report either face of the corner; the faces' normals both face the ray.
      EXPECT_LT(Vector3::Dot(normal, c.direction), 0.0f) << c.name;
      // Picks the rows whose hit has one definite normal. The turned corner lists -kDiag and so
      // gets only the facing test above.
      if (c.normal.x == -1 || c.normal.y == 1) {
        EXPECT_NEAR(Vector3::Dot(normal, c.normal), 1.0f, 1e-4f) << c.name;
      }
    }
  }
}

TEST(PhysicsShapes, BoxFromATurnedAndScaledMatrix) {
  // Scale (2, 1, 1) then a quarter turn about z: the local x extent ends up along world y.
  const Quaternion turn = Quaternion::Euler(0, 0, 90);
  const Matrix4x4 m = Matrix4x4::TRS({10, 0, 0}, turn, {2, 1, 1});
  // The local centre (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and moved to (10, 2,
  // 0). The last argument is a full size: 1 scaled by 2 gives the height of 2 checked below.
  const Obb box = BoxFromMatrix(m, turn, {1, 0, 0}, {1, 1, 1});
  EXPECT_NEAR(box.center.x, 10, 1e-5f);
  EXPECT_NEAR(box.center.y, 2, 1e-5f);
  const Aabb b = box.bounds();
  EXPECT_NEAR(b.max.y - b.min.y, 2, 1e-5f);
  EXPECT_NEAR(b.max.x - b.min.x, 1, 1e-5f);
  // A flattened axis keeps a usable direction and zero thickness.
  const Obb flat = BoxFromMatrix(Matrix4x4::TRS({}, Quaternion::identity(), {1, 0, 1}), Quaternion::identity(), {},
                                 {1, 1, 1});
  EXPECT_EQ(flat.half.y, 0.0f);
  // With a y scale of 0 the matrix has no length left along y to take a direction from; the
  // rotation passed beside it still has one.
  EXPECT_NEAR(flat.axis[1].y, 1.0f, 1e-6f);
}
