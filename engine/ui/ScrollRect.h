// A scroll view: its object is the viewport (give it an Image so the
// pointer can hit the empty parts, and a RectMask to cut the content at its
// edges); `content` is a child, anchored at the viewport's top (left), that
// slides under it. Dragging anywhere on it, or the wheel, moves the content;
// the content never leaves its range (its top stays at the viewport's top
// when it is shorter than the viewport).
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIBehaviour.h"

namespace bp {

class ScrollRect final : public UIBehaviour, public IDragHandler, public IScrollHandler {
  BP_COMPONENT(ScrollRect)

 public:
  Ref<RectTransform> content;
  bool vertical = true;
  bool horizontal = false;
  float scrollSensitivity = 80;  // canvas units per wheel step

  void OnDrag(const PointerEventData& data) override;
  void OnScroll(const PointerEventData& data) override;
  void RemapReferences(const RefRemapper& map) override { map(content); }

  // 1 at the top, 0 at the bottom (vertical); 0 left, 1 right (horizontal).
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float t);
  // Moves the content by canvas units and keeps it in range.
  void MoveContent(Vector2 delta);

 private:
  Vector2 Range() const;  // how far the content can move on each axis
};

}  // namespace bp
