// An anchor of the path editor: an object with a collider on an anchor
// layer, a renderer and this component holding its normal angle. The two
// conversions between the workspace's path grid and the editor's anchor
// objects live beside it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/levels/Level.h"
#include "game/levels/PathGrid.h"

namespace bp {
class PathCreator;
}

namespace beatpath {

class AnchorScript : public bp::Behaviour {
  BP_COMPONENT(AnchorScript)

 public:
  int32_t angle = 0;  // normal angle, degrees 0..359

  // Puts the anchor's position on the 0.01 raster.
  void Snap();
  // The anchor as the path grid sees it.
  PathAnchor AsPathAnchor() const;
};

using AnchorList = std::vector<bp::Ref<bp::GameObject>>;

// One new anchor object per grid row, in row order, at (c0, c1, c2) / 100
// with no rotation and the angle of column 3. Rows the play-test could not
// use (see PathSetterEditor::AnchorsOfGrid) are left out with a log line.
AnchorList EditorDataToPathData(const Grid& inData, const bp::GameObject* anchor);
// The grid of (anchor count) x 4 rows in list order.
Grid PathDataToEditorData(const AnchorList& anchors);
// The anchors' positions and angles in list order (an object without an
// AnchorScript counts with angle 0).
std::vector<PathAnchor> AnchorsOf(const AnchorList& anchors);
// Gives `spline` the level's spline through `anchors` (the play-test's
// build); fewer than two anchors leave it as it is and give false.
bool SetSplineFromAnchors(bp::PathCreator& spline, const std::vector<PathAnchor>& anchors);

}  // namespace beatpath
