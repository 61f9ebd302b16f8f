/*
 * Filters a level grid down to the rows whose first five cells are in range, leaving the input
 * untouched. SoundRows rejects a misshapen grid before it reads a cell, caps the row count, then
 * asks Problem about each row and copies those that get an empty answer. Dropped rows are logged
 * and the kept ones close up, so a row's number in the result can be lower than in the input or
 * the log.
 */
#include "game/runtime/LevelGridCheck.h"

#include <algorithm>

#include "engine/core/App.h"

namespace beatpath {

namespace {
std::string OutOf(const char* what, int value, int min, int max) {
  return std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(min) + " .. " +
         std::to_string(max);
}
}  // namespace

// The first failed test decides the answer, so a row with several faults names one. Bounds are
// inclusive: by default distance 1999 passes and 2000 gives "distance 2000 is outside 0 .. 1999".
std::string LevelGridCheck::Problem(const Grid& grid, int row, const LevelGridRanges& r) {
  const int index = grid.at(row, 0), x = grid.at(row, 1), y = grid.at(row, 2), z = grid.at(row, 3),
            a = grid.at(row, 4);
  if (index < 0) return "object index " + std::to_string(index) + " is negative";
  if (x < r.minDistance || x > r.maxDistance) return OutOf("distance", x, r.minDistance, r.maxDistance);
  if (y < r.minHeight || y > r.maxHeight) return OutOf("height", y, r.minHeight, r.maxHeight);
  if (z < r.minLayer || z > r.maxLayer) return OutOf("layer", z, r.minLayer, r.maxLayer);
  if (a < r.minAngle || a > r.maxAngle) return OutOf("angle", a, r.minAngle, r.maxAngle);
  return {};
}

Grid LevelGridCheck::SoundRows(const Grid& grid, const LevelGridRanges& ranges) {
  Grid sound(0, kLevelGridColumns);
  if (grid.rows <= 0) return sound;
  // The casts come before the multiplication, so large counts do not overflow int.
  if (grid.columns < kLevelGridColumns ||
      grid.cells.size() < static_cast<size_t>(grid.rows) * static_cast<size_t>(grid.columns)) {
    bp::Log::Write("Level grid has " + std::to_string(grid.columns) + " columns, needs 5; no objects are placed");
    return sound;
  }
  const int rows = std::min(grid.rows, kMaxLevelRows);
  // With 20,005 rows this names rows 20000 to 20004.
  if (grid.rows > rows)
    bp::Log::Write("Level rows " + std::to_string(rows) + " to " + std::to_string(grid.rows - 1) + ": more than " +
                   std::to_string(kMaxLevelRows) + " objects; skipped");
  sound.cells.reserve(static_cast<size_t>(rows) * kLevelGridColumns);
  for (int r = 0; r < rows; ++r) {
    const std::string problem = Problem(grid, r, ranges);
    if (!problem.empty()) {
      bp::Log::Write("Level row " + std::to_string(r) + ": " + problem + "; skipped");
      continue;
    }
    // A wider grid loses its extra columns here, because `sound` is laid out five cells to a row.
    for (int c = 0; c < kLevelGridColumns; ++c) sound.cells.push_back(grid.at(r, c));
    ++sound.rows;
  }
  return sound;
}

}  // namespace beatpath
