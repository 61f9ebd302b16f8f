/*
 * Lines up a group's active children along one axis by rewriting their anchors, pivots and
 * offsets; RectTransform turns these into rectangles later. ContentLength sums the children's
 * sizes, FitContent writes that sum to the group's own size, and Arrange walks the same children
 * with a running cursor. Both walks skip inactive children and those without a RectTransform, so
 * the fitted length matches what Arrange fills.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"

namespace bp {

float LayoutGroup::ContentLength() const {
  float length = vertical ? paddingTop + paddingBottom : paddingLeft + paddingRight;
  int count = 0;
  for (Transform* child : transform()->children()) {
    if (!child->gameObject()->activeSelf()) continue;
    const RectTransform* rt = child->gameObject()->GetComponent<RectTransform>();
    if (!rt) continue;
    length += vertical ? rt->sizeDelta.y : rt->sizeDelta.x;
    ++count;
  }
  // Spacing lies only between children: three of 100 with spacing 10 and no padding need 320.
  if (count > 1) length += spacing * static_cast<float>(count - 1);
  return length;
}

void LayoutGroup::FitContent() {
  if (!fitContent) return;
  RectTransform* own = GetComponent<RectTransform>();
  if (!own) return;
  // Only a size that does not stretch along the axis can follow the content.
  if (vertical) {
    // Anchors that coincide give an anchor box of no height, so sizeDelta.y becomes the full
    // height.
    own->anchorMin.y = own->anchorMax.y;
    own->sizeDelta.y = ContentLength();
  } else {
    own->anchorMin.x = own->anchorMax.x;
    own->sizeDelta.x = ContentLength();
  }
}

void LayoutGroup::Arrange() {
  float cursor = vertical ? paddingTop : paddingLeft;
  for (Transform* child : transform()->children()) {
    if (!child->gameObject()->activeSelf()) continue;
    RectTransform* rt = child->gameObject()->GetComponent<RectTransform>();
    if (!rt) continue;
    if (vertical) {
      const float h = rt->sizeDelta.y;
      // With the pivot on the top edge, -cursor places that edge directly, whatever the child's
      // height.
      rt->pivot = {rt->pivot.x, 1};
      if (controlChildWidth) {
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {-(paddingLeft + paddingRight), h};
        // The width shrinks by both paddings; this keeps the left edge at paddingLeft.
        rt->anchoredPosition = {paddingLeft - (paddingLeft + paddingRight) * rt->pivot.x, -cursor};
      } else {
        rt->anchorMin = {0.5f, 1};
        rt->anchorMax = {0.5f, 1};
        rt->anchoredPosition = {0, -cursor};
      }
      cursor += h + spacing;
    } else {
      const float w = rt->sizeDelta.x;
      rt->pivot = {0, rt->pivot.y};
      if (controlChildWidth) {
        rt->anchorMin = {0, 0};
        rt->anchorMax = {0, 1};
        rt->sizeDelta = {w, -(paddingTop + paddingBottom)};
        rt->anchoredPosition = {cursor, paddingBottom - (paddingTop + paddingBottom) * rt->pivot.y};
      } else {
        rt->anchorMin = {0, 0.5f};
        rt->anchorMax = {0, 0.5f};
        rt->anchoredPosition = {cursor, 0};
      }
      cursor += w + spacing;
    }
  }
}

}  // namespace bp
