/*
 * Turns anchors, pivot and offsets into a concrete rectangle, and back from edge margins into
 * those fields. Stretch sets the anchors to the whole parent and leaves the rest to SetOffsets;
 * RectIn later reads the fields against a given parent.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace bp {

UIRect UIRect::Intersect(const UIRect& a, const UIRect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  // Rectangles that do not meet get size 0, never a negative one.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void RectTransform::Apply(const RectLayout& layout) {
  anchorMin = layout.anchorMin;
  anchorMax = layout.anchorMax;
  pivot = layout.pivot;
  anchoredPosition = layout.anchoredPosition;
  sizeDelta = layout.sizeDelta;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  SetOffsets({left, bottom}, {-right, -top});
}

void RectTransform::SetOffsets(Vector2 min, Vector2 max) {
  sizeDelta = max - min;
  // Depends on the current pivot, so changing the pivot afterwards shifts the rectangle.
  anchoredPosition = min + Vector2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y};
}

UIRect RectTransform::RectIn(const UIRect& parent) const {
  const float ax0 = parent.x + parent.width * anchorMin.x;
  const float ay0 = parent.y + parent.height * anchorMin.y;
  const float ax1 = parent.x + parent.width * anchorMax.x;
  const float ay1 = parent.y + parent.height * anchorMax.y;
  const float w = (ax1 - ax0) + sizeDelta.x;
  const float h = (ay1 - ay0) + sizeDelta.y;
  const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
  const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
  // Parent width 200, anchors 0 and 1, sizeDelta.x -40, pivot 0.5: w is 160 and x is 20.
  return {px - w * pivot.x, py - h * pivot.y, w, h};
}

}  // namespace bp
