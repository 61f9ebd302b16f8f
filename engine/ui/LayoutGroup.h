// Stacks an object's active children in a column (or a row), in sibling
// order, from the top (or the left): lists such as the recent levels. Each
// child keeps its own height (width in a row); with controlChildWidth the
// children span the group's width (height in a row). With fitContent the
// group's own height (width) grows or shrinks to hold its children, which a
// ScrollRect's content wants.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace bp {

class LayoutGroup final : public Behaviour {
  BP_COMPONENT(LayoutGroup)

 public:
  bool vertical = true;
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  float spacing = 0;
  bool controlChildWidth = true;
  bool fitContent = false;

  // The length the children need along the stacking axis, padding included.
  float ContentLength() const;
  // Sets the group's own size along the axis when fitContent (before layout).
  void FitContent();
  // Sets the children's placement inside the group (before they are laid out).
  void Arrange();
};

}  // namespace bp
