/*
 * Finds where object generation should continue after a jump along the path.
 */
#include "game/player/PracticeRestore.h"

namespace beatpath {

int PracticeRestore::SkipRowsBehind(const Grid& grid, int arrayIndex, float distance, float behind) {
  if (grid.columns < 2) return arrayIndex;
  // With distance 100 and behind 20, rows below 80 are skipped; the scan stops at the first row at
  // or beyond that.
  const float limit = distance - behind;
  int index = arrayIndex < 0 ? 0 : arrayIndex;
  while (index < grid.rows && static_cast<float>(grid.at(index, 1)) < limit) ++index;
  return index;
}

}  // namespace beatpath
