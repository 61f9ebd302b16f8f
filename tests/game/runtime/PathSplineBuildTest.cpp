// The level spline from anchors, shared by the play-test and the path
// editor: the 2000-unit tail, the normal angles, too few anchors, and the
// build straight from the workspace's path grid.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/path/BezierPath.h"
#include "engine/path/PathCreator.h"
#include "game/levels/LevelEditor.h"
#include "game/runtime/PathSetterEditor.h"

using namespace beatpath;
using bp::Vector3;
using Anchor = PathSetterEditor::Anchor;

namespace {
// The tail checks pass a wider tolerance because floats near 2000 are about 0.0001 apart and the
// scaled direction adds its own rounding.
void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The workspace is static. Resetting it in a destructor also covers a test that a failed ASSERT
// leaves early.
struct WorkspaceGuard {
  ~WorkspaceGuard() { LevelEditor::ResetMyData(); }
};
}  // namespace

TEST(PathSplineBuild, TailContinuesTheLastDirectionFor2000Units) {
  struct Case {
    const char* name;
    std::vector<Anchor> anchors;
    Vector3 tail;
  };
  // In the second case the last step is (5, 3, 9) - (5, 0, 5) = (0, 3, 4), of length 5, so the
  // factor is 2000 / 5 = 400 and the tail ends at (5, 1203, 1609). In the last two cases the final
  // step is too short to give a direction, and the tail stays on the last anchor.
  const Case cases[] = {
      {"straight along x", {{{0, 0, 0}, 0}, {{10, 0, 0}, 0}}, {2010, 0, 0}},
      {"from the second-to-last anchor", {{{0, 0, 0}, 0}, {{5, 0, 5}, 0}, {{5, 3, 9}, 0}},
       Vector3{5, 3, 9} + Vector3{0, 3, 4} * (2000.0f / 5.0f)},
      {"last two on one point", {{{0, 0, 0}, 0}, {{4, 1, 2}, 0}, {{4, 1, 2}, 0}}, {4, 1, 2}},
      {"last two closer than 0.00001", {{{0, 0, 0}, 0}, {{4, 0, 0}, 0}, {{4.000001f, 0, 0}, 0}}, {4.000001f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<bp::BezierPath> spline = PathSetterEditor::BuildSpline(c.anchors);
    ASSERT_TRUE(spline);
    ASSERT_EQ(spline->NumAnchorPoints(), static_cast<int>(c.anchors.size()) + 1);
    // Compared exactly: the given anchors must pass through unchanged, and only the tail is
    // calculated.
    for (size_t i = 0; i < c.anchors.size(); ++i) EXPECT_EQ(spline->GetAnchor(static_cast<int>(i)), c.anchors[i].position);
    ExpectNear(spline->GetAnchor(static_cast<int>(c.anchors.size())), c.tail, 0.01f);
  }
}

TEST(PathSplineBuild, SplineCarriesTheAnchorsAngles) {
  const std::vector<Anchor> anchors = {{{0, 0, 0}, 0}, {{20, 0, 5}, 90}, {{40, 4, 0}, 350}};
  const std::optional<bp::BezierPath> spline = PathSetterEditor::BuildSpline(anchors);
  ASSERT_TRUE(spline);
  EXPECT_EQ(spline->controlMode(), bp::ControlMode::Automatic);
  for (int i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(spline->GetAnchorNormalAngle(i), anchors[static_cast<size_t>(i)].angle);
  // The tail has no row of its own to take an angle from, so it gets 0 and not the 350 of the
  // anchor before it.
  EXPECT_FLOAT_EQ(spline->GetAnchorNormalAngle(3), 0.0f);  // the tail point
}

TEST(PathSplineBuild, TwoAnchorsOnOnePointAtTheEndMakeAPath) {
  bp::Engine engine;
  auto* path = engine.world().CreateGameObject("Path")->AddComponent<bp::PathCreator>();
  // The tail falls on the last point too, so the spline ends in three anchors at x = 10. The path
  // must still be measurable, with the two empty segments adding nothing to its length of 10.
  const std::vector<Anchor> anchors = {{{0, 0, 0}, 0}, {{10, 0, 0}, 0}, {{10, 0, 0}, 0}};
  const std::optional<bp::BezierPath> spline = PathSetterEditor::BuildSpline(anchors);
  ASSERT_TRUE(spline);
  path->SetBezierPath(*spline);
  EXPECT_NEAR(path->path().length(), 10.0f, 0.05f);
}

TEST(PathSplineBuild, FewerThanTwoAnchorsMakeNoSpline) {
  EXPECT_FALSE(PathSetterEditor::BuildSpline(std::vector<Anchor>{}));
  EXPECT_FALSE(PathSetterEditor::BuildSpline(std::vector<Anchor>{{{5, 0, 0}, 0}}));
}

TEST(PathSplineBuild, PlayTestBuildsTheSceneSplineFromThePathGrid) {
  WorkspaceGuard guard;
  struct Case {
    const char* name;
    Grid grid;
    int anchorsAfter;  // of the scene's spline; 2 is the scene's own path kept
  };
  Grid three(3, 4);
  // Rows of x, y, z in hundredths and an angle: the middle one becomes (10, 2, 0) at 30 degrees
  // and the last (20, 0, 5).
  three.cells = {0, 0, 0, 0, 1000, 200, 0, 30, 2000, 0, 500, 0};
  Grid one(1, 4);
  one.cells = {100, 0, 0, 0};
  // Three rows and the tail make 4 anchors. Grids with fewer than two rows build nothing, which
  // leaves the scene's own 2.
  const Case cases[] = {{"three rows", three, 4}, {"empty grid", Grid{}, 2}, {"one row", one, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, so every setter starts with the scene's own path and nothing
    // built by the case before.
    bp::Engine engine;
    auto* path = engine.world().CreateGameObject("Path")->AddComponent<bp::PathCreator>();
    path->SetBezierPath(bp::BezierPath({{0, 0, 0}, {0, 0, 30}}));
    // The setter sits on an object of its own, so UpdatePath has to reach a path creator elsewhere
    // in the scene.
    auto* setter = engine.world().CreateGameObject("Path Setter")->AddComponent<PathSetterEditor>();
    LevelEditor::pathData = c.grid;
    EXPECT_EQ(setter->UpdatePath(), c.anchorsAfter == 4);
    ASSERT_EQ(path->bezierPath().NumAnchorPoints(), c.anchorsAfter);
    if (c.anchorsAfter == 4) {
      EXPECT_EQ(path->bezierPath().GetAnchor(1), (Vector3{10, 2, 0}));
      EXPECT_FLOAT_EQ(path->bezierPath().GetAnchorNormalAngle(1), 30.0f);
      // The last step is (20, 0, 5) - (10, 2, 0) = (10, -2, 5).
      ExpectNear(path->bezierPath().GetAnchor(3), Vector3{20, 0, 5} + Vector3{10, -2, 5}.normalized() * 2000.0f,
                 0.01f);
    }
  }
}
