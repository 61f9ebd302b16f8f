// The level record and its grids.
//
// A level exists as a flat record (`Level`, what a save slot and the level
// JSON hold), and as the workspace form (`LevelEditor`) in which the three
// tables are grids and the starting colour is a colour. The helpers below
// convert between the two.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace beatpath {

using IntArray = std::vector<int32_t>;

// A level as it is stored and exchanged. Field order is the member order of
// the save file. Strings and arrays may be absent (a null in the save file).
struct Level {
  std::optional<std::string> name = "default";
  std::optional<std::string> author = "default";
  int32_t difficulty = 0;
  int32_t songId = 0;
  int32_t songStartTime = 0;  // milliseconds into the song
  int32_t floorId = 0;
  int32_t backgroundId = 0;
  std::optional<IntArray> startingColor;  // red, green, blue x 100
  std::optional<IntArray> levelData;      // level grid, 5 columns, flattened
  std::optional<IntArray> pathData;       // path grid, 4 columns, flattened
  std::optional<IntArray> cameraData;     // camera grid, 4 columns, flattened

  bool operator==(const Level&) const = default;
};

// Column counts of the three grids.
inline constexpr int kLevelGridColumns = 5;   // index, x, y, z, angle
inline constexpr int kPathGridColumns = 4;    // x, y, z (x 100), normal angle
inline constexpr int kCameraGridColumns = 4;  // pitch, yaw, roll (x 10), time (x 10)

// A two-dimensional grid of 32-bit integers, stored row after row.
// A new grid has 0 rows and 0 columns.
struct Grid {
  int rows = 0;
  int columns = 0;
  IntArray cells;

  Grid() = default;
  Grid(int rowCount, int columnCount)
      : rows(rowCount), columns(columnCount),
        cells(static_cast<size_t>(rowCount) * static_cast<size_t>(columnCount), 0) {}

  int32_t& at(int row, int column) { return cells[static_cast<size_t>(row) * columns + column]; }
  int32_t at(int row, int column) const { return cells[static_cast<size_t>(row) * columns + column]; }

  bool operator==(const Grid&) const = default;
};

// Flattens a grid row after row: cell [r, c] lands at r * columns + c.
IntArray GridToArray(const Grid& grid);

// Cuts a flat array into rows of `arraySize` columns. The trailing
// (length mod arraySize) values do not reach the grid.
// Throws std::invalid_argument when arraySize is not positive.
Grid ArrayToGrid(std::span<const int32_t> array, int arraySize);

// Colour -> [red, green, blue] x 100, each rounded half to even in single
// precision (0.125 -> 12, 0.375 -> 38). Alpha is not stored.
IntArray ColorToArray(bp::Color color);

// [red, green, blue] x 100 -> colour with alpha 1; further elements are ignored.
// Throws std::invalid_argument when the array has fewer than three elements.
bp::Color ArrayToColor(std::span<const int32_t> array);

}  // namespace beatpath
