/*
 * Checks a path sampled from a spline at even spacing, whose points, tangents, normals, cumulative
 * lengths and times are arrays sharing one vertex index. Distances and times outside the path are
 * brought back by a Loop, Reverse or Stop mode, and the closest-point queries go the other way,
 * from a position to a distance or time. Expected values come from a straight path of length 10,
 * from a scan over every chord, or from a path built afresh out of the same spline.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "PathTestUtil.h"
#include "engine/path/BezierPath.h"
#include "engine/path/VertexPath.h"

using namespace bp;

namespace {

// The line starts at the origin and runs along +x, so a distance along the path is also the x
// coordinate of the point there.
VertexPath Straight10() { return VertexPath(BezierPath({{0, 0, 0}, {10, 0, 0}}), 0.1f); }

// Winds up and down through space without crossing itself.
const std::vector<Vector3> kWinding = {{0, 0, 0}, {10, 2, 0}, {20, -1, 8}, {25, 4, 20}, {15, 0, 30}, {0, 3, 35}};

}  // namespace

TEST(PathVertex, StraightTwoAnchorPathIsExact) {
  const VertexPath path = Straight10();
  EXPECT_NEAR(path.length(), 10.0f, 1e-3f);
  // Ten units in steps of 0.1 make 100 chords, which need 101 vertices.
  EXPECT_EQ(path.NumPoints(), 101);
  EXPECT_TRUE(VecNear(path.GetPoint(0), {0, 0, 0}, 0.0f));
  EXPECT_TRUE(VecNear(path.GetPoint(100), {10, 0, 0}, 0.0f));
  for (float d : {0.0f, 0.05f, 3.7f, 6.25f, 9.99f}) {
    EXPECT_TRUE(VecNear(path.GetPointAtDistance(d), {d, 0, 0}, 1e-4f)) << d;
    // The offset of 3 in y and -2 in z is square to the path, so the nearest point is still the
    // one at d.
    EXPECT_NEAR(path.GetClosestDistanceAlongPath({d, 3, -2}), d, 1e-4f) << d;
    // Forward along +x, up (the path normal, the track's right) along -z,
    // so the rotation's own right (up x forward) points down.
    const Quaternion r = path.GetRotationAtDistance(d);
    EXPECT_TRUE(VecNear(r * Vector3::forward(), {1, 0, 0}, 1e-5f));
    EXPECT_TRUE(VecNear(r * Vector3::up(), {0, 0, -1}, 1e-5f));
    EXPECT_TRUE(VecNear(r * Vector3::right(), {0, -1, 0}, 1e-5f));
  }
  EXPECT_NEAR(path.cumulativeLengthAtEachVertex()[37], 3.7f, 1e-4f);
  EXPECT_NEAR(path.times()[50], 0.5f, 1e-5f);
  EXPECT_TRUE(VecNear(path.GetPointAtTime(0.25f), {2.5f, 0, 0}, 1e-4f));
  EXPECT_NEAR(path.GetClosestTimeOnPath({7.5f, 1, 0}), 0.75f, 1e-5f);
}

TEST(PathVertex, CurvePassesThroughEveryAnchor) {
  const BezierPath bezier(kWinding);
  const VertexPath path(bezier, 0.1f);
  for (const Vector3& anchor : kWinding) {
    // Vertices follow the spacing, not the anchors, so an inner anchor usually lies beside a chord
    // and is met within a small tolerance. The two end points are exact.
    const Vector3 nearest = path.GetClosestPointOnPath(anchor);
    EXPECT_TRUE(VecNear(nearest, anchor, 2e-3f));
  }
  EXPECT_EQ(path.GetPoint(0), kWinding.front());
  EXPECT_EQ(path.GetPoint(path.NumPoints() - 1), kWinding.back());
}

TEST(PathVertex, SpacingStaysEvenOnASharplyBentPath) {
  // A hairpin: out along x, a turn of one unit, back, then straight up.
  const BezierPath bezier({{0, 0, 0}, {10, 0, 0}, {10, 0, 1}, {0, 0, 1}, {0, 6, 1}});
  const float spacing = 0.1f;
  const VertexPath path(bezier, spacing);
  const auto& points = path.localPoints();
  const auto& cumulative = path.cumulativeLengthAtEachVertex();
  ASSERT_GT(points.size(), 100u);
  // The last chord is left out, since it takes whatever length remains. It is checked on its own
  // below.
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    const float chord = (points[i] - points[i - 1]).magnitude();
    ASSERT_NEAR(chord, spacing, spacing * 0.02f) << "vertex " << i;
    // This catches errors that add up: every chord could be within 2 percent while the total
    // drifts. Vertex 50 must lie at 5.0 within 0.002.
    ASSERT_NEAR(cumulative[i], static_cast<float>(i) * spacing, 2e-3f) << "vertex " << i;
  }
  const float lastChord = (points.back() - points[points.size() - 2]).magnitude();
  EXPECT_LE(lastChord, spacing * 1.001f);
  // A zero chord would mean the end point was stored twice.
  EXPECT_GT(lastChord, 0.0f);
  // Directions are unit length and the normals lie across them.
  for (size_t i = 0; i < points.size(); ++i) {
    ASSERT_NEAR(path.localTangents()[i].magnitude(), 1.0f, 1e-4f);
    ASSERT_NEAR(path.localNormals()[i].magnitude(), 1.0f, 1e-4f);
    ASSERT_NEAR(Vector3::Dot(path.localTangents()[i], path.localNormals()[i]), 0.0f, 1e-3f);
  }
}

// One row of the mode table. Both numbers assume a path length of exactly 10 and are scaled to the
// measured length by the test.
struct EndCase {
  EndOfPathInstruction end;
  float distance;
  float expected;
};

class PathEndOfPath : public ::testing::TestWithParam<EndCase> {};

TEST_P(PathEndOfPath, MapsDistancesOutsideThePath) {
  const VertexPath path = Straight10();
  const float length = path.length();
  const EndCase c = GetParam();
  // Expected values are given for a length of exactly 10.
  const float expected = c.expected * length / 10.0f;
  // Scaling the input and the expected value alike keeps a row at the same place relative to the
  // end: 12 stays 1.2 lengths, which Loop maps to 0.2 lengths.
  EXPECT_NEAR(path.MapDistance(c.distance * length / 10.0f, c.end), expected, 1e-3f);
  EXPECT_TRUE(VecNear(path.GetPointAtDistance(c.distance * length / 10.0f, c.end), {expected, 0, 0}, 2e-3f));
}

// Loop repeats every 10, so -21 becomes -21 + 30 = 9. Reverse repeats every 20 and mirrors its
// second half: 23 becomes 3, and -13 becomes 7, then 7 on the way out. At exactly 10 Loop is back
// at 0, while Reverse stays at the end.
INSTANTIATE_TEST_SUITE_P(
    Table, PathEndOfPath,
    ::testing::Values(EndCase{EndOfPathInstruction::Loop, 4, 4}, EndCase{EndOfPathInstruction::Loop, 12, 2},
                      EndCase{EndOfPathInstruction::Loop, 25, 5}, EndCase{EndOfPathInstruction::Loop, 10, 0},
                      EndCase{EndOfPathInstruction::Loop, -1, 9}, EndCase{EndOfPathInstruction::Loop, -21, 9},
                      EndCase{EndOfPathInstruction::Reverse, 4, 4}, EndCase{EndOfPathInstruction::Reverse, 12, 8},
                      EndCase{EndOfPathInstruction::Reverse, 23, 3}, EndCase{EndOfPathInstruction::Reverse, 10, 10},
                      EndCase{EndOfPathInstruction::Reverse, -3, 3}, EndCase{EndOfPathInstruction::Reverse, -13, 7},
                      EndCase{EndOfPathInstruction::Stop, 4, 4}, EndCase{EndOfPathInstruction::Stop, 15, 10},
                      EndCase{EndOfPathInstruction::Stop, -5, 0}, EndCase{EndOfPathInstruction::Stop, 1e6f, 10}));

TEST(PathVertex, TimesMapByTheEndOfPathMode) {
  EXPECT_NEAR(VertexPath::MapTime(1.25f, EndOfPathInstruction::Loop), 0.25f, 1e-6f);
  EXPECT_NEAR(VertexPath::MapTime(-0.25f, EndOfPathInstruction::Loop), 0.75f, 1e-6f);
  // On the way back the time is mirrored at the end: 2 - 1.25 = 0.75.
  EXPECT_NEAR(VertexPath::MapTime(1.25f, EndOfPathInstruction::Reverse), 0.75f, 1e-6f);
  EXPECT_NEAR(VertexPath::MapTime(1.25f, EndOfPathInstruction::Stop), 1.0f, 1e-6f);
  EXPECT_NEAR(VertexPath::MapTime(-0.5f, EndOfPathInstruction::Stop), 0.0f, 1e-6f);
}

// The round trip needs a path that does not cross itself. At a crossing one position would have
// two distances, and either could come back.
TEST(PathVertex, ClosestDistanceOfAPathPointIsItsOwnDistance) {
  const VertexPath path(BezierPath(kWinding), 0.1f);
  for (float d = 0.0f; d < path.length(); d += path.length() / 97.0f) {
    const Vector3 p = path.GetPointAtDistance(d);
    ASSERT_NEAR(path.GetClosestDistanceAlongPath(p), d, 1e-2f) << d;
    ASSERT_NEAR(path.GetClosestTimeOnPath(p), d / path.length(), 1e-4f) << d;
  }
}

TEST(PathVertex, ClosestDistanceMatchesAFullScanAwayFromThePath) {
  // A long winding path, so the search has many vertex groups to skip.
  std::vector<Vector3> anchors;
  // x grows by 7 with each anchor, so the path reaches x = 273 without doubling back.
  for (int i = 0; i < 40; ++i)
    anchors.push_back({static_cast<float>(i) * 7.0f, std::sin(i * 0.7f) * 6.0f, std::cos(i * 0.4f) * 15.0f});
  const VertexPath path(BezierPath(anchors), 0.1f);
  const auto& pts = path.localPoints();
  const auto& cum = path.cumulativeLengthAtEachVertex();
  uint32_t seed = 12345;
  auto next = [&seed] {
    // Unsigned arithmetic wraps modulo 2^32, and the fixed seed gives the same points on every
    // run.
    seed = seed * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly, and dividing by 2^24 gives values from 0 up to but
    // not including 1.
    return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24);
  };
  for (int k = 0; k < 200; ++k) {
    const Vector3 p{next() * 300.0f - 10.0f, next() * 60.0f - 30.0f, next() * 80.0f - 40.0f};
    float bestD2 = 1e30f, bestDist = 0.0f;
    // The reference answer projects p onto each chord. Clamping t keeps the foot between the two
    // vertices, and the division is sound because neighbouring vertices do not coincide.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const Vector3 ab = pts[i + 1] - pts[i];
      const float t = Mathf::Clamp01(Vector3::Dot(p - pts[i], ab) / Vector3::Dot(ab, ab));
      const float d2 = (pts[i] + ab * t - p).sqrMagnitude();
      if (d2 < bestD2) {
        bestD2 = d2;
        bestDist = cum[i] + (cum[i + 1] - cum[i]) * t;
      }
    }
    const float found = path.GetClosestDistanceAlongPath(p);
    // These are squared distances, so the allowance grows with them: at 900 it is 0.01 + 0.09 =
    // 0.1.
    ASSERT_NEAR((path.GetPointAtDistance(found, EndOfPathInstruction::Stop) - p).sqrMagnitude(), bestD2, 1e-2f + bestD2 * 1e-4f) << k;
    ASSERT_NEAR(found, bestDist, 0.05f) << k;
  }
}

TEST(PathVertex, FlatPathNormalsPointToTheTracksRight) {
  // A bend on the ground: the normal stays level, at world up x direction.
  const VertexPath path(BezierPath({{0, 0, 0}, {10, 0, 0}, {15, 0, 8}, {10, 0, 15}}), 0.1f);
  for (float d = 0.0f; d <= path.length(); d += 0.37f) {
    // Stop holds a sample at the very end in place, where Loop would take it back to the start and
    // its direction.
    const Vector3 dir = path.GetDirectionAtDistance(d, EndOfPathInstruction::Stop);
    const Vector3 n = path.GetNormalAtDistance(d, EndOfPathInstruction::Stop);
    // For a direction of +x this gives -z, the same side as on the straight path.
    ASSERT_TRUE(VecNear(n, Vector3::Cross(Vector3::up(), dir).normalized(), 1e-3f)) << d;
  }
}

TEST(PathVertex, NormalAnglesBankTheRotation) {
  BezierPath flat({{0, 0, 0}, {10, 0, 0}});
  // The copy shares the shape, so any difference between the two rotations comes from the angles
  // alone.
  BezierPath banked = flat;
  banked.SetAnchorNormalAngle(0, 90.0f);
  banked.SetAnchorNormalAngle(1, 90.0f);
  const VertexPath a(flat, 0.1f);
  const VertexPath b(banked, 0.1f);
  const Quaternion ra = a.GetRotationAtDistance(4.0f);
  const Quaternion rb = b.GetRotationAtDistance(4.0f);
  EXPECT_TRUE(VecNear(rb * Vector3::forward(), ra * Vector3::forward(), 1e-5f));
  // The angle between two rotations has no sign, so the check after it is needed to fix which way
  // the bank turns.
  EXPECT_NEAR(Quaternion::Angle(ra, rb), 90.0f, 0.05f);
  // Turned about the direction by 90 degrees: from -z to +y or -y.
  EXPECT_TRUE(VecNear(rb * Vector3::up(), Quaternion::AngleAxis(90.0f, {1, 0, 0}) * Vector3{0, 0, -1}, 1e-4f));

  // Between anchors of 0 and 60 degrees the bank grows along the path.
  BezierPath ramp = flat;
  // Anchor 0 keeps its angle of 0, so halfway along, at distance 5, the bank is 30.
  ramp.SetAnchorNormalAngle(1, 60.0f);
  const VertexPath c(ramp, 0.1f);
  EXPECT_NEAR(Quaternion::Angle(ra, c.GetRotationAtDistance(0.0f)), 0.0f, 0.05f);
  EXPECT_NEAR(Quaternion::Angle(ra, c.GetRotationAtDistance(5.0f)), 30.0f, 0.1f);
  // Stop is needed here: Loop would map 10 to distance 0, where the bank is 0.
  EXPECT_NEAR(Quaternion::Angle(ra, c.GetRotationAtDistance(10.0f, EndOfPathInstruction::Stop)), 60.0f, 0.1f);

  // 350 to 10 degrees turns the short way, through 0.
  BezierPath wrap = flat;
  wrap.SetAnchorNormalAngle(0, 350.0f);
  wrap.SetAnchorNormalAngle(1, 10.0f);
  // Halfway is 350 + 10 = 360, level with the unbanked path. Averaging the raw angles would give
  // 180.
  EXPECT_NEAR(Quaternion::Angle(ra, VertexPath(wrap, 0.1f).GetRotationAtDistance(5.0f)), 0.0f, 0.1f);
}

TEST(PathVertex, ReBankingOneAnchorMatchesAFullRebuild) {
  BezierPath bezier(kWinding);
  VertexPath path(bezier, 0.1f);
  bezier.SetAnchorNormalAngle(2, 45.0f);
  // The path has six anchors, so anchor 2 has a segment on either side, while anchor 5 is the end
  // and has only one.
  bezier.SetAnchorNormalAngle(5, -30.0f);
  path.UpdateNormalAngle(bezier, 2);
  path.UpdateNormalAngle(bezier, 5);
  const VertexPath fresh(bezier, 0.1f);
  // The loop below indexes both arrays by one counter, so the test must stop here if the counts
  // differ.
  ASSERT_EQ(path.NumPoints(), fresh.NumPoints());
  for (int i = 0; i < path.NumPoints(); ++i)
    ASSERT_TRUE(VecNear(path.localNormals()[static_cast<size_t>(i)], fresh.localNormals()[static_cast<size_t>(i)], 1e-6f))
        << i;
}

TEST(PathVertex, DegeneratePathsAnswerWithoutFailing) {
  // No spline at all.
  const VertexPath empty;
  EXPECT_EQ(empty.length(), 0.0f);
  EXPECT_EQ(empty.GetPointAtDistance(5.0f), Vector3::zero());
  EXPECT_EQ(empty.GetClosestDistanceAlongPath({1, 2, 3}), 0.0f);
  // With no points to give a direction, the rotation falls back to facing +x.
  EXPECT_TRUE(VecNear(empty.GetRotationAtDistance(1.0f) * Vector3::forward(), {1, 0, 0}, 1e-5f));

  // Two anchors on one point.
  const VertexPath point(BezierPath({{3, 1, 2}, {3, 1, 2}}), 0.1f);
  EXPECT_EQ(point.length(), 0.0f);
  EXPECT_EQ(point.GetPointAtDistance(7.0f), (Vector3{3, 1, 2}));
  // A time is a share of the length, so with a length of 0 the answer must be a plain 0, not the
  // NaN of 0 / 0.
  EXPECT_EQ(point.GetClosestTimeOnPath({0, 0, 0}), 0.0f);

  // The extra point on the last anchor (the last two anchors coincide).
  const VertexPath tail(BezierPath({{0, 0, 0}, {5, 0, 0}, {5, 0, 0}}), 0.1f);
  EXPECT_NEAR(tail.length(), 5.0f, 1e-3f);
  EXPECT_TRUE(VecNear(tail.GetPointAtDistance(5.0f, EndOfPathInstruction::Stop), {5, 0, 0}, 1e-4f));
  // The last segment has no length and so no direction of its own, yet every tangent must still be
  // a unit vector.
  for (const Vector3& t : tail.localTangents()) ASSERT_NEAR(t.magnitude(), 1.0f, 1e-4f);
}

TEST(PathVertex, OnTheWayBackOfAReverseRunTheRotationFacesBackWithTheTrackUpKept) {
  const VertexPath path = Straight10();
  const float length = path.length();
  const Quaternion out = path.GetRotationAtDistance(4.0f, EndOfPathInstruction::Reverse);
  // Distance 20 - 4 = 16 lies on the way back, 6 past the end, and so lands on the same point as
  // distance 4.
  const Quaternion back = path.GetRotationAtDistance(length * 2.0f - 4.0f, EndOfPathInstruction::Reverse);
  EXPECT_TRUE(VecNear(path.GetPointAtDistance(length * 2.0f - 4.0f, EndOfPathInstruction::Reverse), {4, 0, 0}, 1e-3f));
  EXPECT_TRUE(VecNear(out * Vector3::forward(), {1, 0, 0}, 1e-5f));
  EXPECT_TRUE(VecNear(back * Vector3::forward(), {-1, 0, 0}, 1e-5f));
  EXPECT_TRUE(VecNear(back * Vector3::up(), {0, 0, 1}, 1e-5f));  // the right of the way back
  // The track's up, direction x normal, is +y both ways.
  const auto trackUp = [](const Quaternion& q) { return Vector3::Cross(q * Vector3::forward(), q * Vector3::up()); };
  // Going back flips both the direction and the normal, so the two signs cancel in the cross
  // product: (1,0,0) x (0,0,-1) and (-1,0,0) x (0,0,1) are both (0,1,0).
  EXPECT_TRUE(VecNear(trackUp(out), {0, 1, 0}, 1e-5f));
  EXPECT_TRUE(VecNear(trackUp(back), {0, 1, 0}, 1e-5f));
  // Time 1.5 is the middle of the path again, but on the way back, so the direction is reversed.
  EXPECT_TRUE(VecNear(path.GetDirectionAtTime(1.5f, EndOfPathInstruction::Reverse), {-1, 0, 0}, 1e-5f));
  // Loop and Stop always face along the path.
  EXPECT_TRUE(VecNear(path.GetDirectionAtDistance(length * 2.0f - 4.0f, EndOfPathInstruction::Loop), {1, 0, 0}, 1e-5f));
  EXPECT_TRUE(VecNear(path.GetDirectionAtDistance(length * 2.0f, EndOfPathInstruction::Stop), {1, 0, 0}, 1e-5f));
}

TEST(PathVertex, RebuildingInPlaceLeavesNothingOfTheOldPath) {
  // The first path has far more vertices than the one that replaces it, so entries left behind
  // would show up in the comparisons.
  VertexPath path(BezierPath(kWinding), 0.1f);
  const BezierPath shorter({{0, 0, 0}, {3, 0, 1}, {5, 2, 2}});
  path.Rebuild(shorter, 0.25f);
  const VertexPath fresh(shorter, 0.25f);
  ASSERT_EQ(path.NumPoints(), fresh.NumPoints());
  // Same spline and same spacing, so the results must be equal to the last bit and no tolerance is
  // given.
  EXPECT_EQ(path.length(), fresh.length());
  EXPECT_EQ(path.localPoints(), fresh.localPoints());
  EXPECT_EQ(path.localNormals(), fresh.localNormals());
  EXPECT_EQ(path.times(), fresh.times());
  // The position is one unit from an anchor of the old path, so search data kept from it would be
  // likely to change the answer.
  EXPECT_EQ(path.GetClosestDistanceAlongPath({20, 0, 8}), fresh.GetClosestDistanceAlongPath({20, 0, 8}));
  path.Rebuild(BezierPath(), 0.1f);
  EXPECT_TRUE(path.empty());
  EXPECT_EQ(path.length(), 0.0f);
}
