/*
 * Turns a path grid into a spline: PathGridAnchors scales the rows into points and angles,
 * SplineThrough makes the curve, and BuildSplineFromPathGrid checks the grid's shape, runs both
 * and hands the result to the path. PathGridAnchors does not check the column count itself, so a
 * direct caller must pass a grid with all four columns.
 */
#include "game/runtime/PathGridSpline.h"

#include <span>
#include <string>

#include "engine/core/App.h"
#include "engine/path/BezierPath.h"
#include "engine/path/PathCreator.h"

namespace beatpath {

PathAnchors PathGridAnchors(const Grid& pathData) {
  PathAnchors anchors;
  for (int r = 0; r < pathData.rows; ++r) {
    // Cells hold hundredths of a unit: 250, -100, 0 becomes (2.5, -1, 0).
    anchors.points.push_back(bp::Vector3{static_cast<float>(pathData.at(r, 0)), static_cast<float>(pathData.at(r, 1)),
                                         static_cast<float>(pathData.at(r, 2))} /
                             100.0f);
    anchors.normalAngles.push_back(static_cast<float>(pathData.at(r, 3)));
  }
  if (anchors.points.empty()) return anchors;
  const bp::Vector3 last = anchors.points.back();
  bp::Vector3 direction;
  if (anchors.points.size() >= 2) direction = (last - anchors.points[anchors.points.size() - 2]).normalized();
  // With the last anchors at (0, 0, 0) and (10, 0, 0) the direction is (1, 0, 0) and this point
  // lands at (2010, 0, 0).
  anchors.points.push_back(last + direction * kPathRunOn);
  return anchors;
}

bp::BezierPath SplineThrough(const PathAnchors& anchors) {
  bp::BezierPath spline{std::span<const bp::Vector3>(anchors.points)};
  spline.SetControlMode(bp::ControlMode::Aligned);
  spline.SetControlMode(bp::ControlMode::Automatic);
  // Counts angles, not points, since there is one point more than there are angles.
  for (size_t i = 0; i < anchors.normalAngles.size(); ++i)
    spline.SetAnchorNormalAngle(static_cast<int>(i), anchors.normalAngles[i]);
  return spline;
}

bool BuildSplineFromPathGrid(const Grid& pathData, bp::PathCreator& path) {
  if (pathData.rows <= 0) return false;
  if (pathData.columns < kPathGridColumns ||
      pathData.cells.size() < static_cast<size_t>(pathData.rows) * static_cast<size_t>(pathData.columns)) {
    bp::Log::Write("Path grid has " + std::to_string(pathData.columns) + " columns, needs 4; no path is built");
    return false;
  }
  path.SetBezierPath(SplineThrough(PathGridAnchors(pathData)));
  return true;
}

}  // namespace beatpath
