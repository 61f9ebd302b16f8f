// Where a play-test started from the flat editor's view puts the avatar: at
// the view's left column, in the mode, size, gravity and speed that the
// portals before that column set, read from the grid in the order the run
// meets them.
#pragma once

#include "game/levels/FlatGrid.h"
#include "game/levels/PlaytestStart.h"

namespace beatpath {

class PortalState {
 public:
  // The start at `column` after every portal in columns 0 .. column - 1 (x
  // ascending, layers -4..4, order of placement); it returns to `returnScene`.
  static PlaytestStart StartAt(const FlatGrid& grid, int column, const std::string& returnScene);
};

}  // namespace beatpath
