/*
 * Makes a level's spline in layers: SplinePointsWithTail lists the points, BuildLevelSpline curves
 * through them, and SetLevelSpline hands the result to a path. UpdatePath feeds these from the
 * workspace grid, and builds anew on each call with a usable grid. The minimum of two anchors is
 * enforced in SetLevelSpline, so a direct caller of BuildLevelSpline must check it first.
 */
#include "game/runtime/PathSplineBuild.h"

#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/path/BezierPath.h"
#include "engine/path/PathCreator.h"
#include "game/levels/LevelEditor.h"

namespace beatpath {

std::vector<bp::Vector3> SplinePointsWithTail(std::span<const PathAnchor> anchors) {
  std::vector<bp::Vector3> points;
  points.reserve(anchors.size() + 1);
  for (const PathAnchor& a : anchors) points.push_back(a.position);
  // Must come before back(), which is undefined on an empty vector.
  if (points.empty()) return points;
  const bp::Vector3 last = points.back();
  bp::Vector3 direction{};
  if (points.size() >= 2) {
    const bp::Vector3 step = last - points[points.size() - 2];
    // Anchors ending (0, 0, 0), (0, 0, 4) give a step of length 4 and direction (0, 0, 1), so the
    // tail point is (0, 0, 2004).
    if (step.magnitude() > kPathTailMinStep) direction = step.normalized();
  }
  points.push_back(last + direction * kPathTailLength);
  return points;
}

bp::BezierPath BuildLevelSpline(std::span<const PathAnchor> anchors) {
  const std::vector<bp::Vector3> points = SplinePointsWithTail(anchors);
  bp::BezierPath spline{std::span<const bp::Vector3>(points)};
  // Aligned first, then automatic: the spline places every control point
  // itself for a smooth curve through the anchors.
  spline.SetControlMode(bp::ControlMode::Aligned);
  spline.SetControlMode(bp::ControlMode::Automatic);
  // Index i means the same anchor in both lists because the tail point is appended last.
  for (size_t i = 0; i < anchors.size(); ++i)
    spline.SetAnchorNormalAngle(static_cast<int>(i), static_cast<float>(anchors[i].angle));
  return spline;
}

bool SetLevelSpline(bp::PathCreator& spline, std::span<const PathAnchor> anchors) {
  if (anchors.size() < static_cast<size_t>(kFewestPathAnchors)) return false;
  // Built apart and handed over whole, so the sampled path is rebuilt once.
  spline.SetBezierPath(BuildLevelSpline(anchors));
  return true;
}

void PathSetterEditor::UpdatePath() {
  // The path found is kept in `splinePath`, so later calls do not search while it stays set.
  if (!splinePath) splinePath = bp::World::Current().FindObjectOfType<bp::PathCreator>();
  if (!splinePath) {
    bp::Log::Write("PathSetterEditor: the scene has no path to build");
    return;
  }
  if (LevelEditor::pathData.rows == 0) return;
  const std::vector<PathAnchor> anchors = PathAnchorsFromGrid(LevelEditor::pathData);
  // A refusal comes back before the spline is touched, so a one-row grid has no effect beyond this
  // log line.
  if (!SetLevelSpline(*splinePath, anchors))
    bp::Log::Write("The level's path has " + std::to_string(anchors.size()) +
                   " anchor(s); a path needs two, the default path is kept");
}

void PathSetterEditor::RemapReferences(const bp::RefRemapper& map) { map(splinePath); }

}  // namespace beatpath
