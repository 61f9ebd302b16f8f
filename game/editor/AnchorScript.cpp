/*
 * Carries anchors between three forms: grid rows, anchor objects in the scene and plain
 * position-and-angle values. EditorDataToPathData makes objects from rows; AnchorsOf reads them
 * back as values, from which a grid or a spline can be built.
 */
#include "game/editor/AnchorScript.h"

#include "engine/core/Transform.h"
#include "engine/path/PathCreator.h"
#include "engine/core/World.h"
#include "game/runtime/PathSetterEditor.h"

namespace beatpath {

void AnchorScript::Snap() { transform()->SetPosition(SnapToHundredths(transform()->position())); }

PathAnchor AnchorScript::AsPathAnchor() const { return {transform()->position(), angle}; }

AnchorList EditorDataToPathData(const Grid& inData, const bp::GameObject* anchor) {
  AnchorList list;
  if (!anchor) return list;
  // The rows the play-test would use: unsound ones are skipped and logged.
  for (const PathSetterEditor::Anchor& a : PathSetterEditor::AnchorsOfGrid(inData)) {
    bp::GameObject* go = bp::Instantiate(anchor, a.position, bp::Quaternion::identity());
    // The fraction is dropped, not rounded: 89.9 becomes 89. An object without the script stays in
    // the list and later reads back as angle 0.
    if (auto* script = go->GetComponent<AnchorScript>()) script->angle = static_cast<int32_t>(a.angle);
    list.emplace_back(go);
  }
  return list;
}

std::vector<PathAnchor> AnchorsOf(const AnchorList& anchors) {
  std::vector<PathAnchor> out;
  out.reserve(anchors.size());
  for (const bp::Ref<bp::GameObject>& go : anchors) {
    // Empty references are passed over, so the result can be shorter than the list and its indices
    // need not match.
    if (!go) continue;
    const auto* script = go->GetComponent<AnchorScript>();
    out.push_back({go->transform()->position(), script ? script->angle : 0});
  }
  return out;
}

Grid PathDataToEditorData(const AnchorList& anchors) { return PathGridFromAnchors(AnchorsOf(anchors)); }

}  // namespace beatpath

namespace beatpath {

bool SetSplineFromAnchors(bp::PathCreator& spline, const std::vector<PathAnchor>& anchors) {
  std::vector<PathSetterEditor::Anchor> points;
  points.reserve(anchors.size());
  for (const PathAnchor& a : anchors) points.push_back({a.position, static_cast<float>(a.angle)});
  std::optional<bp::BezierPath> built = PathSetterEditor::BuildSpline(points);
  if (!built) return false;
  // Built apart and handed over whole: the sampled path is rebuilt once.
  spline.SetBezierPath(*built);
  return true;
}

}  // namespace beatpath
