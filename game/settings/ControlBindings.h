// The controls the player has bound: the keys and the game controller
// buttons that jump and that pause. The avatar and the pause
// menu ask here rather than for fixed keys, so a rebinding takes effect at once.
#pragma once

namespace beatpath {

class ControlBindings {
 public:
  // A jump control went down this frame / is held (the pointer's first button
  // always jumps too: it is the touch and click control of every level).
  static bool JumpPressed();
  static bool JumpHeld();
  // A pause control went down this frame.
  static bool PausePressed();
};

}  // namespace beatpath
