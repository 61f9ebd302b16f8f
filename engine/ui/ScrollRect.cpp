#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace bp {

Vector2 ScrollRect::Range() const {
  const RectTransform* c = content.get();
  if (!c) return {0, 0};
  const UIRect& view = rect();
  const UIRect& inner = c->laidOutRect();
  return {std::max(0.0f, inner.width - view.width), std::max(0.0f, inner.height - view.height)};
}

void ScrollRect::MoveContent(Vector2 delta) {
  RectTransform* c = content.get();
  if (!c) return;
  const Vector2 range = Range();
  // The content's top (left) edge rests at its anchored start; it moves up
  // (left) by at most the range.
  Vector2 p = c->anchoredPosition;
  if (vertical) p.y = Mathf::Clamp(p.y + delta.y, 0.0f, range.y);
  if (horizontal) p.x = Mathf::Clamp(p.x + delta.x, -range.x, 0.0f);
  c->anchoredPosition = p;
}

void ScrollRect::OnDrag(const PointerEventData& data) {
  const float scale = canvas() ? canvas()->scaleFactor() : 1.0f;
  MoveContent({data.delta.x / scale, data.delta.y / scale});
}

void ScrollRect::OnScroll(const PointerEventData& data) {
  // Wheel up shows what is above: the content moves down.
  MoveContent({data.scrollDelta.x * scrollSensitivity, -data.scrollDelta.y * scrollSensitivity});
}

float ScrollRect::verticalNormalizedPosition() const {
  const RectTransform* c = content.get();
  const float range = Range().y;
  if (!c || range <= 0) return 1;
  return 1 - Mathf::Clamp01(c->anchoredPosition.y / range);
}

void ScrollRect::SetVerticalNormalizedPosition(float t) {
  RectTransform* c = content.get();
  if (!c) return;
  c->anchoredPosition.y = (1 - Mathf::Clamp01(t)) * Range().y;
}

}  // namespace bp
