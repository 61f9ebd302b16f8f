#include "game/editor/AnchorScript.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace beatpath {

void AnchorScript::Snap() { transform()->SetPosition(SnapToHundredths(transform()->position())); }

PathAnchor AnchorScript::AsPathAnchor() const { return {transform()->position(), angle}; }

AnchorList EditorDataToPathData(const Grid& inData, const bp::GameObject* anchor) {
  AnchorList list;
  if (!anchor) return list;
  for (const PathAnchor& a : PathAnchorsFromGrid(inData)) {
    bp::GameObject* go = bp::Instantiate(anchor, a.position, bp::Quaternion::identity());
    if (auto* script = go->GetComponent<AnchorScript>()) script->angle = a.angle;
    list.emplace_back(go);
  }
  return list;
}

std::vector<PathAnchor> AnchorsOf(const AnchorList& anchors) {
  std::vector<PathAnchor> out;
  out.reserve(anchors.size());
  for (const bp::Ref<bp::GameObject>& go : anchors) {
    if (!go) continue;
    const auto* script = go->GetComponent<AnchorScript>();
    out.push_back({go->transform()->position(), script ? script->angle : 0});
  }
  return out;
}

Grid PathDataToEditorData(const AnchorList& anchors) { return PathGridFromAnchors(AnchorsOf(anchors)); }

}  // namespace beatpath
