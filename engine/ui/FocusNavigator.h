// The keyboard and controller focus of the UI: Tab and Shift+Tab step through
// the controls on screen in reading order; the arrow keys, the d-pad and the
// left stick move to the nearest control in that direction (left and right
// step a focused slider instead); Enter or a controller's A presses the
// focused control; Escape or B presses the screen's cancel button. The first
// step with nothing focused focuses the top-left control; a pointer press
// or move takes the focus away again, so the marker shows only while it is
// used.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

namespace bp {

class Selectable;

class FocusNavigator {
 public:
  struct Candidate {
    Selectable* control;
    UIRect rect;  // screen pixels
  };

  // Whether the arrow keys move the focus (a screen whose arrow keys do
  // something else turns them off; Tab and the controller still move it).
  bool arrowKeys = true;

  // Whether this frame's input asks anything of the focus.
  bool InputWantsFocus() const;

  // Moves or uses the focus among the controls a person can reach now.
  void Update(const std::vector<Candidate>& candidates);

  Selectable* focused() const;
  void SetFocus(Selectable* control);
  void Clear();

 private:
  void Step(const std::vector<Candidate>& candidates, int delta);
  void Move(const std::vector<Candidate>& candidates, Vector2 direction);
  Ref<Selectable> focused_;
};

}  // namespace bp
