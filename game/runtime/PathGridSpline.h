// The level's spline from the workspace's path grid, as every scene that
// rides a player-made path builds it: one anchor per row at (x, y, z) / 100
// with the row's normal angle, and one more anchor 2000 units on along the
// direction of the last two, so that the path runs straight on past its end.
#pragma once

#include <vector>

#include "engine/math/Math.h"
#include "game/levels/Level.h"

namespace bp {
class BezierPath;
class PathCreator;
}  // namespace bp

namespace beatpath {

struct PathAnchors {
  std::vector<bp::Vector3> points;  // the real anchors, then the run-on point
  std::vector<float> normalAngles;  // one per real anchor, in degrees
};

// The run-on point lies this far beyond the last anchor.
inline constexpr float kPathRunOn = 2000.0f;

// The anchors of a path grid (rows of x, y, z x 100 and a normal angle).
// Without a second-to-last anchor, or with the last two within 0.00001 of
// each other, the run-on point falls on the last anchor.
PathAnchors PathGridAnchors(const Grid& pathData);

// The spline through `anchors`: control mode aligned, then automatic, then
// each real anchor's normal angle.
bp::BezierPath SplineThrough(const PathAnchors& anchors);

// Gives `path` the spline of `pathData` (one rebuild, one path-updated
// event). A grid without rows (or without its four columns) builds nothing
// and returns false.
bool BuildSplineFromPathGrid(const Grid& pathData, bp::PathCreator& path);

}  // namespace beatpath
