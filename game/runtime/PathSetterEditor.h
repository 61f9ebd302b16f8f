// Builds the level's spline from the workspace's path grid: one anchor per
// row at (x, y, z) / 100 with the row's normal angle, and one more point
// 2000 units on, continuing the last direction, so the path runs straight on
// past the last anchor. The play-test, the camera recorder and the path
// editor share the procedure.
//
// A path grid may come from anywhere. Rows that cannot make a sound path (a
// coordinate beyond kMaxCoordinate, an anchor on top of the one before, an
// anchor that would take the path beyond kMaxPathLength) are skipped with
// one log line each; with fewer than two anchors left, the scene keeps the
// path it has.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/path/BezierPath.h"
#include "game/levels/Level.h"

namespace bp {
class PathCreator;
}

namespace beatpath {

class PathSetterEditor : public bp::Behaviour {
  BP_COMPONENT(PathSetterEditor)

 public:
  static constexpr float kExtension = 2000.0f;        // the straight run past the last anchor
  static constexpr float kMaxCoordinate = 100000.0f;  // world units from the origin
  static constexpr float kMaxPathLength = 20000.0f;   // along the anchors, world units
  static constexpr int kMaxAnchors = 10000;           // rows after these are left out with one line

  bp::Ref<bp::PathCreator> splinePath;  // the scene's path; found when not set

  // One anchor and its normal angle.
  struct Anchor {
    bp::Vector3 position;
    float angle = 0.0f;
  };
  // The anchors of a path grid's sound rows (the skipped ones are logged).
  static std::vector<Anchor> AnchorsOfGrid(const Grid& pathData);
  // The spline through `anchors` plus the extension point; nothing for
  // fewer than two anchors.
  static std::optional<bp::BezierPath> BuildSpline(std::span<const Anchor> anchors);

  // Rebuilds the scene's spline from LevelEditor::pathData; a grid without
  // rows (or without two sound anchors) leaves the spline as it is.
  // Returns whether the spline was rebuilt.
  bool UpdatePath();

  void RemapReferences(const bp::RefRemapper& map) override;

 private:
  // The grid the spline was last built (or refused) from: building again
  // from the same grid changes nothing and is skipped (the scene lays its
  // floor along the path before the player asks for it).
  Grid builtFrom_;
  bool tried_ = false;
  bool lastResult_ = false;
};

}  // namespace beatpath
