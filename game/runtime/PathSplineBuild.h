// The one way a level's spline is made from its anchors, shared by the path
// editor (from its anchor objects) and the play-test (straight from the
// workspace's path grid): the anchors, then a straight tail of 2000 units
// continuing the last anchor's direction, automatic control points, and each
// anchor's normal angle.
#pragma once

#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "game/levels/PathGrid.h"

namespace bp {
class BezierPath;
class PathCreator;
}  // namespace bp

namespace beatpath {

inline constexpr float kPathTailLength = 2000.0f;
// Last two anchors closer than this give no direction: the tail point falls
// on the last anchor.
inline constexpr float kPathTailMinStep = 0.00001f;
inline constexpr int kFewestPathAnchors = 2;

// The anchors' positions followed by the tail point.
std::vector<bp::Vector3> SplinePointsWithTail(std::span<const PathAnchor> anchors);
// The spline through the anchors and the tail, with the anchors' normal
// angles (the tail point keeps angle 0). Needs at least two anchors.
bp::BezierPath BuildLevelSpline(std::span<const PathAnchor> anchors);
// Gives `spline` the level spline of `anchors` in one rebuild. With fewer
// than two anchors the spline is left as it is and false comes back.
bool SetLevelSpline(bp::PathCreator& spline, std::span<const PathAnchor> anchors);

// The play-test's path: builds the scene's spline from the workspace's path
// grid once, without anchor objects.
class PathSetterEditor : public bp::Behaviour {
  BP_COMPONENT(PathSetterEditor)

 public:
  bp::Ref<bp::PathCreator> splinePath;

  // Finds the scene's spline when none is set, then builds it from
  // LevelEditor::pathData. An empty grid does nothing; a grid of one row
  // cannot make a path, is logged and leaves the scene's path.
  void UpdatePath();
  void RemapReferences(const bp::RefRemapper& map) override;
};

}  // namespace beatpath
