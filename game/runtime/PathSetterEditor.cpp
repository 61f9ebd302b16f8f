/*
 * Builds the scene's spline from LevelEditor::pathData and tolerates unusable rows. UpdatePath
 * finds the path and compares the grid with the one it last tried; a new grid goes through
 * AnchorsOfGrid, which filters and scales the rows, and BuildSpline, which adds the extension
 * point and makes the curve. The scene's spline is replaced only after BuildSpline has returned
 * one, so a refused grid leaves it alone.
 */
#include "game/runtime/PathSetterEditor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/path/PathCreator.h"
#include "game/levels/LevelEditor.h"

namespace beatpath {

using bp::Vector3;

void PathSetterEditor::RemapReferences(const bp::RefRemapper& map) { map(splinePath); }

std::vector<PathSetterEditor::Anchor> PathSetterEditor::AnchorsOfGrid(const Grid& pathData) {
  std::vector<Anchor> anchors;
  if (pathData.rows <= 0) return anchors;
  if (pathData.columns < kPathGridColumns ||
      pathData.cells.size() < static_cast<size_t>(pathData.rows) * static_cast<size_t>(pathData.columns)) {
    bp::Log::Write("Path grid has " + std::to_string(pathData.columns) + " columns, needs 4; the path is not used");
    return anchors;
  }
  double length = 0.0;
  // The cap counts rows read, not anchors kept: rows skipped among the first 10,000 are not made
  // up for by later ones.
  const int rows = std::min(pathData.rows, kMaxAnchors);
  if (pathData.rows > rows)
    bp::Log::Write("Path rows " + std::to_string(rows) + " to " + std::to_string(pathData.rows - 1) + ": more than " +
                   std::to_string(kMaxAnchors) + " anchors; skipped");
  for (int r = 0; r < rows; ++r) {
    const Vector3 p{static_cast<float>(pathData.at(r, 0)) / 100.0f, static_cast<float>(pathData.at(r, 1)) / 100.0f,
                    static_cast<float>(pathData.at(r, 2)) / 100.0f};
    const std::string row = "Path row " + std::to_string(r);
    // Compared after scaling, so a cell of 10,000,000 gives exactly 100,000 units and still
    // passes.
    if (std::fabs(p.x) > kMaxCoordinate || std::fabs(p.y) > kMaxCoordinate || std::fabs(p.z) > kMaxCoordinate) {
      bp::Log::Write(row + " lies more than " + std::to_string(static_cast<int>(kMaxCoordinate)) +
                     " units out; skipped");
      continue;
    }
    if (!anchors.empty()) {
      // Measured from the last anchor kept, not from the previous row, so a skipped row does not
      // affect the rows after it.
      const double step = static_cast<double>(Vector3::Distance(anchors.back().position, p));
      if (step < 0.01) {
        bp::Log::Write(row + " repeats the anchor before it; skipped");
        continue;
      }
      // Skips this row but reads on: at a length of 19,990 a step of 15 is refused, while a later
      // row 5 units from the last kept anchor still fits.
      if (length + step > kMaxPathLength) {
        bp::Log::Write(row + " would make the path longer than " + std::to_string(static_cast<int>(kMaxPathLength)) +
                       " units; skipped");
        continue;
      }
      length += step;
    }
    anchors.push_back({p, static_cast<float>(pathData.at(r, 3))});
  }
  return anchors;
}

std::optional<bp::BezierPath> PathSetterEditor::BuildSpline(std::span<const Anchor> anchors) {
  if (anchors.size() < 2) return std::nullopt;
  std::vector<Vector3> points;
  points.reserve(anchors.size() + 1);
  for (const Anchor& a : anchors) points.push_back(a.position);
  const Vector3 last = anchors[anchors.size() - 1].position;
  const Vector3 before = anchors[anchors.size() - 2].position;
  const Vector3 along = last - before;
  const float span = along.magnitude();
  // Guards the division, as callers may pass anchors that did not come through AnchorsOfGrid and
  // its minimum spacing. A zero direction puts the extension point on the last anchor.
  const Vector3 direction = span > 0.00001f ? along / span : Vector3::zero();
  points.push_back(last + direction * kExtension);
  bp::BezierPath spline{std::span<const Vector3>(points)};
  spline.SetControlMode(bp::ControlMode::Aligned);
  spline.SetControlMode(bp::ControlMode::Automatic);
  // Runs over the anchors, not `points`, so no angle is set for the extension point.
  for (size_t i = 0; i < anchors.size(); ++i) spline.SetAnchorNormalAngle(static_cast<int>(i), anchors[i].angle);
  return spline;
}

bool PathSetterEditor::UpdatePath() {
  if (LevelEditor::pathData.rows <= 0) return false;
  if (!splinePath && bp::World::HasCurrent()) splinePath = bp::World::Current().FindObjectOfType<bp::PathCreator>();
  if (!splinePath) {
    bp::Log::Write("PathSetterEditor: the scene has no path");
    return false;
  }
  // A refused grid also returns here, so its log lines are not written again on each call. True on
  // a repeat call means that this grid's spline was set earlier.
  if (tried_ && builtFrom_ == LevelEditor::pathData) return lastResult_;
  tried_ = true;
  // Recorded before the build, so that a failure is remembered as well as a success.
  builtFrom_ = LevelEditor::pathData;
  const std::vector<Anchor> anchors = AnchorsOfGrid(LevelEditor::pathData);
  std::optional<bp::BezierPath> spline = BuildSpline(anchors);
  lastResult_ = spline.has_value();
  if (!spline) {
    bp::Log::Write("The level's path has fewer than two usable anchors; the play-test runs on a straight path");
    return false;
  }
  splinePath->SetBezierPath(*spline);
  return true;
}

}  // namespace beatpath
