/*
 * Edits a spline of cubic segments through index-based calls and reads back its anchors, controls,
 * end derivatives and change notices. All points sit in one flat list: anchor i is point 3i, its
 * controls are points 3i-1 and 3i+1, and segment i runs from anchor i to anchor i+1. The control
 * mode decides what an edit may do to the controls, so the tests that place or keep controls by
 * hand leave Automatic mode first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/path/BezierPath.h"
#include "PathTestUtil.h"

using namespace bp;

namespace {

// The neighbour distances all differ (about 4.6, 5.7, 6.5 and 7.7), so a control scaled by the
// wrong neighbour would fail the length checks.
const std::vector<Vector3> kZigZag = {{0, 0, 0}, {4, 1, 2}, {6, -1, 7}, {11, 3, 8}, {12, 0, 15}};

}  // namespace

TEST(PathBezier, AnchorsSitEveryThirdPointAndSegmentsJoinThem) {
  BezierPath path(kZigZag);
  ASSERT_EQ(path.NumAnchorPoints(), 5);
  ASSERT_EQ(path.NumSegments(), 4);
  // Five anchors plus two controls for each of the four segments: 5 + 4 * 2 = 13.
  ASSERT_EQ(path.NumPoints(), 13);
  for (int i = 0; i < path.NumAnchorPoints(); ++i) EXPECT_EQ(path.GetAnchor(i), kZigZag[static_cast<size_t>(i)]);
  for (int s = 0; s < path.NumSegments(); ++s) {
    EXPECT_TRUE(VecNear(path.EvaluateSegment(s, 0.0f), kZigZag[static_cast<size_t>(s)], 1e-5f));
    EXPECT_TRUE(VecNear(path.EvaluateSegment(s, 1.0f), kZigZag[static_cast<size_t>(s) + 1], 1e-5f));
  }
}

TEST(PathBezier, AutomaticControlsMakeTheCurveSmoothThroughInnerAnchors) {
  BezierPath path(kZigZag);
  // Only anchors 1 to 3 have a segment on both sides. The end anchors have no second direction to
  // compare.
  for (int a = 1; a + 1 < path.NumAnchorPoints(); ++a) {
    const Vector3 before = path.DerivativeOfSegment(a - 1, 1.0f).normalized();
    const Vector3 after = path.DerivativeOfSegment(a, 0.0f).normalized();
    EXPECT_TRUE(VecNear(before, after, 1e-4f)) << "anchor " << a;
    // The controls lie along the bisector, reaching 0.3 of the neighbour distances.
    const Vector3 anchor = path.GetAnchor(a);
    const float toPrev = (path.GetAnchor(a - 1) - anchor).magnitude();
    const float toNext = (path.GetAnchor(a + 1) - anchor).magnitude();
    // Anchor 1 is point 3, so its controls are points 2 and 4. The previous anchor is about 4.58
    // away, which puts point 2 about 1.37 from the anchor.
    EXPECT_NEAR((path.GetPoint(a * 3 - 1) - anchor).magnitude(), toPrev * 0.3f, 1e-4f);
    EXPECT_NEAR((path.GetPoint(a * 3 + 1) - anchor).magnitude(), toNext * 0.3f, 1e-4f);
  }
}

TEST(PathBezier, AutomaticModeMovesControlsWithAnAnchorAndIgnoresHandMovedControls) {
  BezierPath path(kZigZag);
  const Vector3 control = path.GetPoint(4);
  // Point 4 is the outgoing control of anchor 1. Automatic mode must drop the move altogether,
  // hence the exact comparison.
  path.MovePoint(4, {100, 100, 100});
  EXPECT_EQ(path.GetPoint(4), control);

  // Point 6 is anchor 2, where segment 1 ends and segment 2 starts. Comparing their derivatives
  // there shows the controls were placed again for the new position.
  path.MovePoint(6, {6, 5, 7});
  EXPECT_EQ(path.GetAnchor(2), (Vector3{6, 5, 7}));
  const Vector3 before = path.DerivativeOfSegment(1, 1.0f).normalized();
  const Vector3 after = path.DerivativeOfSegment(2, 0.0f).normalized();
  EXPECT_TRUE(VecNear(before, after, 1e-4f));
}

TEST(PathBezier, AlignedModeKeepsTheOppositeControlInLine) {
  BezierPath path(kZigZag);
  path.SetControlMode(ControlMode::Aligned);
  const Vector3 anchor = path.GetAnchor(2);
  // The opposite control only turns and keeps its own length: with point 5 straight above the
  // anchor, point 7 must end straight below it, not at a mirrored distance of 3.
  const float otherLength = (path.GetPoint(7) - anchor).magnitude();
  path.MovePoint(5, anchor + Vector3{0, 3, 0});
  EXPECT_TRUE(VecNear(path.GetPoint(7), anchor + Vector3{0, -otherLength, 0}, 1e-4f));

  // Moving an anchor takes both its controls along.
  const Vector3 c5 = path.GetPoint(5);
  const Vector3 c7 = path.GetPoint(7);
  path.MovePoint(6, anchor + Vector3{1, 0, 0});
  EXPECT_TRUE(VecNear(path.GetPoint(5), c5 + Vector3{1, 0, 0}, 1e-5f));
  EXPECT_TRUE(VecNear(path.GetPoint(7), c7 + Vector3{1, 0, 0}, 1e-5f));

  // Back to automatic: every control is placed again.
  path.SetControlMode(ControlMode::Automatic);
  EXPECT_TRUE(VecNear(path.DerivativeOfSegment(1, 1.0f).normalized(), path.DerivativeOfSegment(2, 0.0f).normalized(),
                      1e-4f));
}

TEST(PathBezier, SplitInsertsAnAnchorWithAnInterpolatedNormalAngle) {
  BezierPath path(kZigZag);
  // Halfway from 350 to 10 is 350 + 20 / 2 = 360, the same as 0. A plain average would give 180
  // and turn the normal over.
  path.SetAnchorNormalAngle(1, 350.0f);
  path.SetAnchorNormalAngle(2, 10.0f);
  const Vector3 onCurve = path.EvaluateSegment(1, 0.5f);
  path.SplitSegment(onCurve, 1, 0.5f);
  ASSERT_EQ(path.NumAnchorPoints(), 6);
  // The new anchor takes index 2 and the old anchor 2 moves up to 3, along with its angle of 10.
  EXPECT_EQ(path.GetAnchor(2), onCurve);
  EXPECT_EQ(path.GetAnchor(3), kZigZag[2]);
  // The short way round from 350 to 10.
  EXPECT_NEAR(Mathf::DeltaAngle(0.0f, path.GetAnchorNormalAngle(2)), 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(path.GetAnchorNormalAngle(3), 10.0f);
}

TEST(PathBezier, SplitInManualModeKeepsTheCurve) {
  BezierPath path(kZigZag);
  // Automatic mode would place the controls anew around the inserted anchor and so change the
  // shape. Free mode lets the split keep it.
  path.SetControlMode(ControlMode::Free);
  const Vector3 quarter = path.EvaluateSegment(1, 0.25f);
  const Vector3 threeQuarters = path.EvaluateSegment(1, 0.75f);
  path.SplitSegment(path.EvaluateSegment(1, 0.5f), 1, 0.5f);
  // Each half covers 0.5 of the old parameter range, so the middle of new segment 1 was at 0.25
  // and the middle of segment 2 at 0.5 + 0.25 = 0.75.
  EXPECT_TRUE(VecNear(path.EvaluateSegment(1, 0.5f), quarter, 1e-4f));
  EXPECT_TRUE(VecNear(path.EvaluateSegment(2, 0.5f), threeQuarters, 1e-4f));
}

TEST(PathBezier, DeleteKeepsAtLeastTwoAnchors) {
  BezierPath path({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
  path.DeleteSegment(1);
  ASSERT_EQ(path.NumAnchorPoints(), 2);
  EXPECT_EQ(path.GetAnchor(1), (Vector3{10, 0, 0}));
  // With two anchors left the call changes nothing, and the list of normal angles stays as long as
  // the list of anchors.
  path.DeleteSegment(0);
  EXPECT_EQ(path.NumAnchorPoints(), 2);
  EXPECT_EQ(path.anchorNormalAngles().size(), 2u);
}

TEST(PathBezier, DeletingTheFirstOrLastAnchorKeepsTheRest) {
  BezierPath first(kZigZag);
  first.DeleteSegment(0);
  ASSERT_EQ(first.NumAnchorPoints(), 4);
  EXPECT_EQ(first.GetAnchor(0), kZigZag[1]);
  BezierPath last(kZigZag);
  // The argument counts anchors, not segments: 4 is the last anchor here, although the segments
  // only run from 0 to 3.
  last.DeleteSegment(4);
  ASSERT_EQ(last.NumAnchorPoints(), 4);
  EXPECT_EQ(last.GetAnchor(3), kZigZag[3]);
}

TEST(PathBezier, AddSegmentToEndAppendsAnAnchor) {
  BezierPath path;
  // The first call on an empty path only places an anchor. The second makes segment 0 and the
  // third segment 1.
  path.AddSegmentToEnd({0, 0, 0});
  path.AddSegmentToEnd({5, 0, 0});
  path.AddSegmentToEnd({5, 0, 5});
  ASSERT_EQ(path.NumAnchorPoints(), 3);
  EXPECT_EQ(path.GetAnchor(2), (Vector3{5, 0, 5}));
  EXPECT_TRUE(VecNear(path.EvaluateSegment(1, 1.0f), {5, 0, 5}, 1e-5f));
}

TEST(PathBezier, EveryChangeTellsTheListener) {
  BezierPath path(kZigZag);
  std::vector<BezierPath::Change> changes;
  // Each of the seven edits below must give exactly one notice, even a split or a deletion that
  // shifts many points.
  path.SetChangeListener([&](BezierPath::Change c, int) { changes.push_back(c); });
  path.MovePoint(3, {4, 2, 2});
  path.SetAnchorNormalAngle(1, 30.0f);
  path.SetControlMode(ControlMode::Aligned);
  path.SetControlMode(ControlMode::Automatic);
  path.SplitSegment({1, 0, 1}, 0, 0.5f);
  path.DeleteSegment(1);
  path.AddSegmentToEnd({20, 0, 20});
  const std::vector<BezierPath::Change> expected = {
      BezierPath::Change::Shape, BezierPath::Change::NormalAngle, BezierPath::Change::Shape,
      BezierPath::Change::Shape, BezierPath::Change::Shape,       BezierPath::Change::Shape,
      BezierPath::Change::Shape};
  EXPECT_EQ(changes, expected);

  // A copy takes the shape but not the listener.
  BezierPath copy = path;
  copy.MovePoint(0, {1, 1, 1});
  EXPECT_EQ(changes.size(), expected.size());
}

TEST(PathBezier, SplitAtAPositionFindsItsPlaceOnTheSegment) {
  BezierPath path(kZigZag);
  const Vector3 onCurve = path.EvaluateSegment(1, 0.3f);
  // The position lies slightly off the curve, so the search must return the nearest parameter and
  // cannot rely on an exact match.
  EXPECT_NEAR(path.ClosestParameterOnSegment(1, onCurve + Vector3{0, 1e-3f, 0}), 0.3f, 1e-3f);
  path.SplitSegment(onCurve, 1);
  ASSERT_EQ(path.NumAnchorPoints(), 6);
  EXPECT_EQ(path.GetAnchor(2), onCurve);
  // Moving the new point 6 (anchor 2) drags the curve with it.
  path.MovePoint(6, onCurve + Vector3{1, 0, 0});
  EXPECT_TRUE(VecNear(path.EvaluateSegment(2, 0.0f), onCurve + Vector3{1, 0, 0}, 1e-5f));
}
