// Placement of a widget: a rectangle anchored inside its parent's rectangle.
// Units are those of the canvas's reference layout (1920x1080 by default),
// with the origin at the bottom-left and y up, like pointer positions.
//
//   anchor box   = parent rect spanned by anchorMin .. anchorMax (fractions)
//   size         = anchor box size + sizeDelta
//   pivot point  = anchor box point at `pivot` + anchoredPosition
//
// Anchors together (min == max) give a fixed-size widget; anchors apart
// stretch it with its parent. The object's Transform local scale (x, y)
// scales the widget and its children about the pivot (grow and shrink
// effects); the Transform's position and rotation are not used by the UI.
// An object under a canvas without a RectTransform takes its parent's
// rectangle.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/LayoutDemand.h"

namespace bp {

struct UIRect {
  float x = 0, y = 0, width = 0, height = 0;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  // The overlap of two rectangles (empty when they do not meet).
  static UIRect Intersect(const UIRect& a, const UIRect& b);
  bool operator==(const UIRect&) const = default;
};

// Defaults for RectTransform::Apply, to be edited with designated initialisers:
//   rt->Apply({.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1},
//              .anchoredPosition = {40, -40}, .sizeDelta = {160, 160}});
struct RectLayout {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};
};

class RectTransform final : public Component {
  BP_COMPONENT(RectTransform)

 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};

  void Apply(const RectLayout& layout);
  // Fills the parent, inset by the given margins.
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; }

  // Offsets of the rectangle's corners from the anchor box's corners.
  Vector2 offsetMin() const { return anchoredPosition - Vector2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y}; }
  Vector2 offsetMax() const {
    return anchoredPosition + Vector2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
  }
  void SetOffsets(Vector2 min, Vector2 max);

  // The rectangle inside a parent rectangle (before scale).
  UIRect RectIn(const UIRect& parent) const;
  // The rectangle it had when the UI was last laid out, in canvas units
  // (laid out first when stale).
  const UIRect& laidOutRect() const {
    LayoutDemand::Settle();
    return laidOut_;
  }

 private:
  friend class UISystem;
  UIRect laidOut_;
};

}  // namespace bp
