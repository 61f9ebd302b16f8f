// The rows of a player-made level grid that the play-test can place. A level
// may come from other players, the server or a hand-edited file: a row
// outside the ranges the flat editor produces (object index 0 or more,
// distance 0 .. 1999, height -10 .. 29, layer -4 .. 4, angle 0 .. 359) is
// left out with one log line naming it, and the level plays what is sound.
// An index beyond the catalogue is caught when the row spawns.
#pragma once

#include <string>

#include "game/levels/Level.h"

namespace beatpath {

// A level holds at most kMaxLevelRows objects (the built-in levels hold
// about 7,000); the rows after that are left out with one line for all.
inline constexpr int kMaxLevelRows = 20000;

struct LevelGridRanges {
  int minDistance = 0, maxDistance = 1999;
  int minHeight = -10, maxHeight = 29;
  int minLayer = -4, maxLayer = 4;
  int minAngle = 0, maxAngle = 359;
};

class LevelGridCheck {
 public:
  // Why a row cannot be placed, or empty when it can.
  static std::string Problem(const Grid& grid, int row, const LevelGridRanges& ranges = {});
  // The sound rows in their order; a grid of fewer than 5 columns gives an
  // empty grid of 5 columns.
  static Grid SoundRows(const Grid& grid, const LevelGridRanges& ranges = {});
};

}  // namespace beatpath
