// What a practice restart shares between the two avatar controllers.
#pragma once

#include "game/levels/Level.h"

namespace beatpath {

class PracticeRestore {
 public:
  // The row index moved past every row whose distance (column 1) lies more
  // than `behind` units before `distance`; never past the end of the grid.
  static int SkipRowsBehind(const Grid& grid, int arrayIndex, float distance, float behind);
};

}  // namespace beatpath
