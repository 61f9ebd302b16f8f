// How the avatar enters a play-test started from the flat editor's view:
// the mode, size, gravity and speed that the portals before the view's left
// column set, read from the grid in the order the run meets them.
#pragma once

#include "game/levels/FlatGrid.h"

namespace beatpath {

struct RunState {
  int shape = 0;          // 0 cube, 1 rocket, 2 wave, 3 hedron, 4 UFO
  bool small = false;
  bool upsideDown = false;
  float speed = 10.4f;
  bool operator==(const RunState&) const = default;
};

class PlaytestStart {
 public:
  // The state after every portal in columns 0 .. column - 1 (x ascending,
  // layers -4..4, order of placement).
  static RunState StateBefore(const FlatGrid& grid, int column);
};

}  // namespace beatpath
