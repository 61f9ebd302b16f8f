// The level's spline from the path grid (anchors in hundredths, the straight
// run past the last anchor, the normal angles) and the rows of a path or
// level grid that cannot be used.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/path/PathCreator.h"
#include "game/levels/LevelEditor.h"
#include "game/runtime/LevelGridCheck.h"
#include "game/runtime/PathSetterEditor.h"

using namespace beatpath;
using bp::Vector3;

namespace {

// Collects log lines for as long as it is in scope. The listener holds this, so the destructor has
// to remove it. It sets the listener to null and does not restore an earlier one, so two captures
// must not be nested.
class LogCapture {
 public:
  LogCapture() {
    bp::Log::SetQuiet(true);
    // The line arrives as a view, so it is copied into a string to outlast the call.
    bp::Log::SetListener([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() {
    bp::Log::SetListener(nullptr);
    bp::Log::SetQuiet(false);
  }
  std::vector<std::string> lines;
};

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

}  // namespace

TEST(PathSetter, AnchorsInHundredthsAndARunOf2000PastTheLast) {
  // Four cells a row: x, y and z in hundredths of a unit, then the angle in whole degrees. The
  // last row, 1000, 500, 1000, 350, becomes the point (10, 5, 10) with an angle of 350.
  const Grid grid = ArrayToGrid(IntArray{0, 0, 0, 0, 1000, 0, 0, 15, 1000, 500, 1000, 350}, 4);
  const auto anchors = PathSetterEditor::AnchorsOfGrid(grid);
  ASSERT_EQ(anchors.size(), 3u);
  ExpectNear(anchors[2].position, {10, 5, 10});
  const std::optional<bp::BezierPath> spline = PathSetterEditor::BuildSpline(anchors);
  ASSERT_TRUE(spline);
  ASSERT_EQ(spline->NumAnchorPoints(), 4);
  // The run is one extra anchor after the grid's three. Its direction is the last anchor minus the
  // one before, (10, 5, 10) - (10, 0, 0) = (0, 5, 10), brought to length 1 and stretched to 2000.
  ExpectNear(spline->GetAnchor(3), Vector3{10, 5, 10} + Vector3{0, 5, 10}.normalized() * 2000.0f);
  EXPECT_EQ(spline->GetAnchorNormalAngle(1), 15.0f);
  EXPECT_EQ(spline->GetAnchorNormalAngle(2), 350.0f);
  EXPECT_EQ(spline->controlMode(), bp::ControlMode::Automatic);
}

TEST(PathSetter, TwoAnchorsAtOnePlaceGiveNoDirectionForTheRun) {
  // The two points lie about 0.000001 apart, too close to give a direction, so the extra anchor
  // falls on the last point.
  const PathSetterEditor::Anchor same[] = {{{1, 2, 3}, 0}, {{1, 2, 3.000001f}, 0}};
  const std::optional<bp::BezierPath> spline = PathSetterEditor::BuildSpline(same);
  ASSERT_TRUE(spline);
  ExpectNear(spline->GetAnchor(2), {1, 2, 3});
  EXPECT_FALSE(PathSetterEditor::BuildSpline(std::span<const PathSetterEditor::Anchor>(same, 1)));
}

TEST(PathSetter, RowsThatCannotMakeASoundPathAreSkippedOneLineEach) {
  struct Case {
    const char* name;
    IntArray cells;
    size_t anchors;
    int lines;
  };
  // INT_MAX and INT_MIN are about 21 million units out and 10000001 is 100000.01, just over the
  // limit; the first and last rows of that case stay. In the length case the path reaches 15000,
  // the next row would make it 25000 and is dropped, and the row after it is measured from the
  // last kept anchor: 15000 + 1000 = 16000 fits.
  const Case cases[] = {
      {"sound", {0, 0, 0, 0, 5000, 0, 0, 0}, 2, 0},
      {"beyond 100000 units", {0, 0, 0, 0, INT_MAX, 0, 0, 0, 0, INT_MIN, 0, 0, 0, 0, 10000001, 0, 100, 0, 0, 0}, 2, 3},
      {"repeated anchor", {0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0}, 2, 1},
      {"longer than 20000 units", {0, 0, 0, 0, 1500000, 0, 0, 0, 1500000, 1000000, 0, 0, 1500000, 100000, 0, 0}, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_EQ(PathSetterEditor::AnchorsOfGrid(ArrayToGrid(c.cells, 4)).size(), c.anchors);
    EXPECT_EQ(static_cast<int>(log.lines.size()), c.lines);
  }
}

TEST(PathSetter, UpdatePathBuildsTheScenesSplineOnceFromTheWorkspace) {
  bp::Engine engine;
  LogCapture log;
  auto* creator = engine.world().CreateGameObject("Path")->AddComponent<bp::PathCreator>();
  creator->SetBezierPath(bp::BezierPath({Vector3{0, 0, 0}, Vector3{100, 0, 0}}));
  auto* setter = creator->gameObject()->AddComponent<PathSetterEditor>();
  LevelEditor::pathData = Grid();
  EXPECT_FALSE(setter->UpdatePath()) << "no rows: the scene keeps its path";
  ExpectNear(creator->bezierPath().GetAnchor(1), {100, 0, 0});
  // The rows lie 30 units apart along z, so the run past the last anchor ends at 30 + 2000 = 2030.
  LevelEditor::pathData = ArrayToGrid(IntArray{0, 0, 0, 0, 0, 0, 3000, 0}, 4);
  EXPECT_TRUE(setter->UpdatePath());
  ExpectNear(creator->bezierPath().GetAnchor(2), {0, 0, 2030});
  // One row is too few for a spline, so both calls return false and the scene keeps the path built
  // just before.
  LevelEditor::pathData = ArrayToGrid(IntArray{0, 0, 0, 0}, 4);
  EXPECT_FALSE(setter->UpdatePath());
  EXPECT_FALSE(setter->UpdatePath());
  // The count covers the whole test, with both calls on the one-row grid included.
  EXPECT_EQ(log.lines.size(), 1u) << "the same grid is not tried twice";
  ExpectNear(creator->bezierPath().GetAnchor(2), {0, 0, 2030});
  // The workspace grid is static, so it is emptied for the tests that run after this one.
  LevelEditor::pathData = Grid();
}

TEST(LevelGridRows, RowsOutsideTheEditorsRangesAreLeftOutOneLineEach) {
  struct Case {
    const char* name;
    IntArray row;
    bool sound;
  };
  // Cells are index, distance, height, layer and angle. The first two rows sit on the limits that
  // must still pass: distance 0 and 1999, height -10 and 29, layer -4 and 4, angle 0 and 355. Each
  // bad row breaks one cell only, so its log line can have one cause.
  const Case cases[] = {
      {"ordinary", {3, 1999, 29, -4, 355}, true},
      {"first cell", {0, 0, -10, 4, 0}, true},
      {"index beyond the catalogue (caught at spawn)", {5000, 10, 0, 0, 0}, true},
      {"negative index", {-1, 10, 0, 0, 0}, false},
      {"distance 2000", {0, 2000, 0, 0, 0}, false},
      {"negative distance", {0, -1, 0, 0, 0}, false},
      {"height 30", {0, 1, 30, 0, 0}, false},
      {"height -11", {0, 1, -11, 0, 0}, false},
      {"layer 5", {0, 1, 0, 5, 0}, false},
      {"angle 360", {0, 1, 0, 0, 360}, false},
      {"angle -5", {0, 1, 0, 0, -5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    IntArray cells = c.row;
    cells.insert(cells.end(), {1, 50, 0, 0, 0});  // a sound row after it stays
    const Grid sound = LevelGridCheck::SoundRows(ArrayToGrid(cells, 5));
    EXPECT_EQ(sound.rows, c.sound ? 2 : 1);
    // The last row left must be the appended one at distance 50, whether or not the row under test
    // was kept.
    EXPECT_EQ(sound.at(sound.rows - 1, 1), 50);
    EXPECT_EQ(log.lines.size(), c.sound ? 0u : 1u);
  }
  LogCapture log;
  // A grid with four columns where five are needed loses all its rows with a single line.
  EXPECT_EQ(LevelGridCheck::SoundRows(ArrayToGrid(IntArray{1, 2, 3, 4}, 4)).rows, 0);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST(LevelGridRows, AGridOfMoreObjectsThanALevelHoldsIsCutWithOneLine) {
  LogCapture log;
  const Grid huge(kMaxLevelRows + 5000, kLevelGridColumns);  // all sound rows at distance 0
  EXPECT_EQ(LevelGridCheck::SoundRows(huge).rows, kMaxLevelRows);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("more than"), std::string::npos);
  Grid path(PathSetterEditor::kMaxAnchors + 3, kPathGridColumns);
  // The spacing keeps the rows from being dropped as repeated anchors, so the limit on their
  // number does the cutting. Three rows are too many, yet they give one line together.
  for (int r = 0; r < path.rows; ++r) path.at(r, 0) = 2 * r;  // two hundredths apart
  log.lines.clear();
  EXPECT_EQ(PathSetterEditor::AnchorsOfGrid(path).size(), static_cast<size_t>(PathSetterEditor::kMaxAnchors));
  EXPECT_EQ(log.lines.size(), 1u);
}
