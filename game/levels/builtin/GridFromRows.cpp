/*
 * Copies a provider's constant five-column table into a new Grid cell by cell, keeping the row
 * order.
 */
#include "game/levels/builtin/Saves.h"

namespace beatpath {

// The array's length is not known here, so rows must hold at least count rows.
Grid GridFromRows(const int32_t (*rows)[5], int count) {
  Grid grid(count, kLevelGridColumns);
  for (int r = 0; r < count; ++r)
    for (int c = 0; c < kLevelGridColumns; ++c) grid.at(r, c) = rows[r][c];
  return grid;
}

}  // namespace beatpath
