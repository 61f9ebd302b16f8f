/*
 * Turns path anchors into whole-number grid rows and rounds positions to the same hundredths, so
 * 1.25 is stored as 125.
 */
#include "game/levels/PathGrid.h"

namespace beatpath {

namespace {
constexpr float kHundred = 100.0f;
}

Grid PathGridFromAnchors(std::span<const PathAnchor> anchors) {
  Grid grid(static_cast<int>(anchors.size()), kPathGridColumns);
  for (int i = 0; i < grid.rows; ++i) {
    const PathAnchor& a = anchors[static_cast<size_t>(i)];
    grid.at(i, 0) = bp::Mathf::RoundToInt(a.position.x * kHundred);
    grid.at(i, 1) = bp::Mathf::RoundToInt(a.position.y * kHundred);
    grid.at(i, 2) = bp::Mathf::RoundToInt(a.position.z * kHundred);
    grid.at(i, 3) = a.angle;
  }
  return grid;
}

// A half goes to the even neighbour: 0.125 becomes 12.5, then 12, and returns as 0.12.
float SnapToHundredths(float value) { return bp::Mathf::RoundHalfEven(value * kHundred) / kHundred; }

bp::Vector3 SnapToHundredths(bp::Vector3 p) {
  return {SnapToHundredths(p.x), SnapToHundredths(p.y), SnapToHundredths(p.z)};
}

}  // namespace beatpath
